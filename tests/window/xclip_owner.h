// xclip (Debian's) as another program's selection owner: it takes PRIMARY or CLIPBOARD with a
// text, serves one request for it in the foreground and ends; the test ends it by its pid if no
// request came.
#pragma once

#include "gui_process.h"
#include "support/xvfb.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <string>

namespace window_test {

class XclipOwner {
public:
    XclipOwner(Display* dpy, const std::string& selection, const std::string& text,
               const std::string& file)
        : dpy_(dpy),
          selection_(XInternAtom(dpy, selection == "primary" ? "PRIMARY" : "CLIPBOARD", False)) {
        support::write_file(file, text);
        std::string display = "DISPLAY=" + support::shared_display_name();
        std::string sel = selection, path = file;
        char* argv[] = {const_cast<char*>("xclip"),
                        const_cast<char*>("-i"),
                        const_cast<char*>("-quiet"),
                        const_cast<char*>("-loops"),
                        const_cast<char*>("1"),
                        const_cast<char*>("-selection"),
                        &sel[0],
                        &path[0],
                        nullptr};
        char* envp[] = {&display[0], nullptr};
        posix_spawn_file_actions_t files;
        posix_spawn_file_actions_init(&files);
        posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&files, 2, "/dev/null", O_WRONLY, 0);
        if (posix_spawn(&pid_, "/usr/bin/xclip", &files, nullptr, argv, envp) != 0) pid_ = 0;
        posix_spawn_file_actions_destroy(&files);
    }
    ~XclipOwner() {
        if (pid_ <= 0) return;
        if (!finished()) kill(pid_, SIGKILL);
        int status = 0;
        waitpid(pid_, &status, 0);
    }
    XclipOwner(const XclipOwner&) = delete;
    XclipOwner& operator=(const XclipOwner&) = delete;

    // Whether xclip owns the selection now, so that a paste reaches it.
    bool owns(Window not_this) {
        return pid_ > 0 && wait_until([&] {
                   Window owner = XGetSelectionOwner(dpy_, selection_);
                   return owner != None && owner != not_this;
               });
    }
    // Whether xclip served its one request and ended.
    bool served() {
        return wait_until([&] { return finished(); });
    }

private:
    bool finished() {
        if (done_ || pid_ <= 0) return true;
        int status = 0;
        done_ = waitpid(pid_, &status, WNOHANG) == pid_;
        if (done_) pid_ = 0;
        return done_;
    }
    Display* dpy_;
    Atom selection_;
    pid_t pid_ = 0;
    bool done_ = false;
};

}  // namespace window_test
