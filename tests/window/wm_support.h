// What the window tests read about a window from outside the program: its properties as Xlib
// hands them back, and the process behind a pid (its parent and its executable, from /proc).
#pragma once

#include "framework/bk_xlib.h"

#include <limits.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace window_test {

// A window property as Xlib hands it back: its type, its format and its items.
struct Property {
    Atom type = None;
    int format = 0;
    std::vector<unsigned long> longs;  // format 32
    std::string bytes;                 // format 8
};

inline bool read_property(Display* dpy, Window win, const char* name, Property& out) {
    unsigned long count = 0, left = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(dpy, win, XInternAtom(dpy, name, False), 0, 1 << 20, False,
                           AnyPropertyType, &out.type, &out.format, &count, &left,
                           &data) != Success)
        return false;
    if (out.format == 32) {
        // Xlib hands 32-bit items back in longs, sign-extended: keep the 32 bits sent.
        const unsigned long* items = reinterpret_cast<const unsigned long*>(data);
        for (unsigned long i = 0; i < count; ++i) out.longs.push_back(items[i] & 0xFFFFFFFFul);
    } else if (out.format == 8) {
        out.bytes.assign(reinterpret_cast<const char*>(data), count);
    }
    if (data) XFree(data);
    return out.type != None;
}

// The pid's parent and its executable, from /proc.
inline pid_t parent_of(unsigned long pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    size_t close = text.rfind(')');
    if (close == std::string::npos) return -1;
    char state = 0;
    int parent = -1;
    std::sscanf(text.c_str() + close + 1, " %c %d", &state, &parent);
    return parent;
}

inline std::string executable_of(unsigned long pid) {
    char path[PATH_MAX] = {0};
    ssize_t n = readlink(("/proc/" + std::to_string(pid) + "/exe").c_str(), path, sizeof path - 1);
    return n > 0 ? std::string(path, size_t(n)) : std::string();
}

inline std::string real_path(const std::string& path) {
    char* resolved = realpath(path.c_str(), nullptr);
    std::string out = resolved ? resolved : "";
    std::free(resolved);
    return out;
}

// This machine's host name, as gethostname gives it.
inline std::string host_name() {
    char name[256] = {0};
    return gethostname(name, sizeof name - 1) == 0 ? name : "";
}

}  // namespace window_test
