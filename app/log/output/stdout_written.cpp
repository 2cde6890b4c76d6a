#include "app/log/output/stdout_written.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

bool stdout_written(std::string& err) {
    // A failed flush leaves the data buffered, so flushing again fails again and sets errno afresh.
    if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return true;
    err = std::string("write error: ") + std::strerror(errno ? errno : EIO);
    return false;
}
