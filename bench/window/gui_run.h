// Starting the window's binary for a benchmark and finding its window: shared by the window
// benchmark's parts.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "framework/bk_xlib.h"

namespace bench {

// Runs argv_s[0] with its standard output into `out_fd` (-1: /dev/null), standard error into
// /dev/null.
inline pid_t spawn(const std::vector<std::string>& argv_s, int out_fd = -1) {
    pid_t pid = fork();
    if (pid == 0) {
        std::vector<char*> argv;
        for (const auto& a : argv_s) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        int null_fd = open("/dev/null", O_RDWR);
        dup2(out_fd >= 0 ? out_fd : null_fd, 1);
        dup2(null_fd, 2);
        execv(argv[0], argv.data());
        _exit(127);
    }
    return pid;
}

// The viewable top-level window of the ringscan window, or 0.
inline Window find_gui(Display* dpy) {
    Window root = DefaultRootWindow(dpy), parent, *kids = nullptr, found = 0;
    unsigned n = 0;
    XQueryTree(dpy, root, &root, &parent, &kids, &n);
    for (unsigned i = 0; i < n && !found; ++i) {
        char* name = nullptr;
        XWindowAttributes wa;
        if (XFetchName(dpy, kids[i], &name) && name &&
            std::string(name) == "ringscan - util_boxgui" &&
            XGetWindowAttributes(dpy, kids[i], &wa) && wa.map_state == IsViewable)
            found = kids[i];
        if (name) XFree(name);
    }
    if (kids) XFree(kids);
    return found;
}

}  // namespace bench
