// Running a program for its standard output, the POSIX form: through the shell, which looks the
// program up on PATH.
#include "framework/platform.h"

#include <fcntl.h>
#include <sys/wait.h>

namespace {

// Single quotes keep every byte as it is; a quote inside becomes '\''.
std::string shell_quoted(const std::string& s) {
    std::string out = "'";
    for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

}  // namespace

std::FILE* bk_open_command(const std::string& program, const std::vector<std::string>& args) {
    std::string line = shell_quoted(program);
    for (const std::string& a : args) line += " " + shell_quoted(a);
    std::FILE* p = popen((line + " 2>/dev/null").c_str(), "r");
#if defined(F_SETPIPE_SZ)
    // A larger pipe lets the writer run ahead in bigger steps: fewer wake-ups on a long output.
    if (p) fcntl(fileno(p), F_SETPIPE_SZ, 1 << 20);
#endif
    return p;
}

bool bk_has_system_event_log() { return false; }

int bk_close_command(std::FILE* stream) {
    int status = pclose(stream);
    if (status == -1) return -1;
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
