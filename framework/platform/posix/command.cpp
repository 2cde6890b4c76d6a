// Running a program for its standard output as a stream, the POSIX form: over bk_start_reader,
// which finds the program and runs it without a shell.
#include "framework/platform.h"

#include <mutex>
#include <utility>

namespace {

// The programs behind the open streams, as popen keeps them.
std::mutex g_commands_mu;
std::vector<std::pair<std::FILE*, BkReader>> g_commands;

}  // namespace

std::FILE* bk_open_command(const std::string& program, const std::vector<std::string>& args) {
    BkReader r;
    if (!bk_start_reader(program, args, r)) return nullptr;
    std::FILE* stream = fdopen(r.fd, "r");
    if (!stream) {
        bk_end_reader(r, false);
        return nullptr;
    }
    std::lock_guard<std::mutex> lock(g_commands_mu);
    g_commands.emplace_back(stream, r);
    return stream;
}

bool bk_has_system_event_log() { return false; }

int bk_close_command(std::FILE* stream) {
    BkReader r;
    {
        std::lock_guard<std::mutex> lock(g_commands_mu);
        for (auto it = g_commands.begin(); it != g_commands.end(); ++it) {
            if (it->first != stream) continue;
            r = it->second;
            g_commands.erase(it);
            break;
        }
    }
    const bool ended = std::feof(stream) != 0;
    std::fclose(stream);  // closes r.fd
    r.fd = -1;
    return r.pid > 0 ? bk_end_reader(r, ended) : -1;
}
