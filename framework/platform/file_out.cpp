// Writing a file whole through a new file beside its path, and opening a log to append: the same
// on every system but for the calls of file_calls.h.
#include <atomic>
#include <cerrno>
#include <chrono>

#include "framework/platform.h"
#include "framework/platform/file_calls.h"
#include "framework/platform/internal.h"
#include "framework/platform_file.h"

namespace {

// A name for the new file in the folder of `path`, hidden where a leading dot hides files, and
// unlikely to be taken: the process id, the clock and a count.
std::string name_beside(const std::string& path) {
    static std::atomic<unsigned> count{0};
    const std::string::size_type slash = path.find_last_of(kPathSeparators);
    const std::string::size_type base = slash == std::string::npos ? 0 : slash + 1;
    const auto ticks = std::chrono::steady_clock::now().time_since_epoch().count();
    return path.substr(0, base) + "." + path.substr(base) + "." + std::to_string(bk_process_id()) +
           "-" + std::to_string(ticks % 1000000007) + "-" + std::to_string(count++) + ".tmp";
}

void remove_keeping_errno(const std::string& name) {
    const int saved = errno;
    bk_file_remove(name);
    errno = saved;
}

}  // namespace

bool bk_file_out_open(const std::string& path, BkFileOut& out) {
    out = BkFileOut();
    int fd = bk_file_open_device(path);
    for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
        out.temp = name_beside(path);
        fd = bk_file_create_new(out.temp);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd >= 0) out.fp = bk_file_stream(fd, "wb");
    if (out.fp) return true;
    if (fd >= 0 && !out.temp.empty()) remove_keeping_errno(out.temp);
    out.temp.clear();
    return false;
}

bool bk_file_out_commit(BkFileOut& out, const std::string& path) {
    errno = 0;
    const bool closed = std::fclose(out.fp) == 0;
    out.fp = nullptr;
    if (!closed && errno == 0) errno = EIO;
    const bool moved = closed && (out.temp.empty() || bk_file_replace(out.temp, path));
    if (!moved && !out.temp.empty()) remove_keeping_errno(out.temp);
    out.temp.clear();
    return moved;
}

void bk_file_out_discard(BkFileOut& out) {
    if (out.fp) {
        const int saved = errno;
        std::fclose(out.fp);
        errno = saved;
    }
    out.fp = nullptr;
    if (!out.temp.empty()) remove_keeping_errno(out.temp);
    out.temp.clear();
}

std::FILE* bk_open_append(const std::string& path) {
    int fd = bk_file_open_append(path);
    return fd < 0 ? nullptr : bk_file_stream(fd, "a");
}
