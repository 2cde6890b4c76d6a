// Runs the built ringscan in the background, as the window road, while a test drives its window:
// the window is found by title, its state is awaited by polling its pixels, and it is closed the
// way a window manager closes it (a WM_DELETE_WINDOW ClientMessage). Standard output, standard
// error and the exit status are there once the process has ended.
#pragma once

#include <gtest/gtest.h>

#include "support/run_process.h"
#include "support/xvfb.h"

#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace window_test {

constexpr const char* kTitle = "ringscan - util_boxgui";

// Polls `ready` every 20 ms for up to `seconds`; true as soon as it holds. A wait, not a timing.
inline bool wait_until(const std::function<bool()>& ready, int seconds = 20) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < deadline) {
        if (ready()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return ready();
}

// The mapped window with that title under `parent`, at any depth (a window manager puts the
// program's window into a frame of its own), or 0.
inline Window find_window_under(Display* dpy, Window parent, const char* title) {
    Window root = 0, up = 0, *kids = nullptr;
    unsigned n = 0;
    Window found = 0;
    if (!XQueryTree(dpy, parent, &root, &up, &kids, &n)) return 0;
    for (unsigned i = 0; i < n && !found; ++i) {
        char* name = nullptr;
        XWindowAttributes wa;
        if (XFetchName(dpy, kids[i], &name) && name && std::string(name) == title &&
            XGetWindowAttributes(dpy, kids[i], &wa) && wa.map_state == IsViewable)
            found = kids[i];
        if (name) XFree(name);
        if (!found) found = find_window_under(dpy, kids[i], title);
    }
    if (kids) XFree(kids);
    return found;
}

// While the tree is walked, windows may go (a window manager's own come and go): BadWindow is
// expected then and dropped; every other error goes to the handler that was installed before.
class DroppingBadWindow {
public:
    explicit DroppingBadWindow(Display* dpy) : dpy_(dpy) {
        XSync(dpy_, False);
        previous() = XSetErrorHandler(handler);
    }
    ~DroppingBadWindow() {
        XSync(dpy_, False);
        XSetErrorHandler(previous());
    }
    DroppingBadWindow(const DroppingBadWindow&) = delete;
    DroppingBadWindow& operator=(const DroppingBadWindow&) = delete;

private:
    static XErrorHandler& previous() {
        static XErrorHandler saved = nullptr;
        return saved;
    }
    static int handler(Display* dpy, XErrorEvent* e) {
        if (e->error_code == BadWindow || !previous()) return 0;
        return previous()(dpy, e);
    }
    Display* dpy_;
};

inline Window find_window(Display* dpy, const char* title) {
    DroppingBadWindow dropping(dpy);
    return find_window_under(dpy, DefaultRootWindow(dpy), title);
}

// Sends what a window manager sends when the user closes the window.
inline void send_delete(Display* dpy, Window win) {
    XEvent ev{};
    ev.xclient.type = ClientMessage;
    ev.xclient.window = win;
    ev.xclient.message_type = XInternAtom(dpy, "WM_PROTOCOLS", False);
    ev.xclient.format = 32;
    ev.xclient.data.l[0] = long(XInternAtom(dpy, "WM_DELETE_WINDOW", False));
    ev.xclient.data.l[1] = CurrentTime;
    XSendEvent(dpy, win, False, NoEventMask, &ev);
    XSync(dpy, False);
}

// The program running on a background thread; its output is complete once finish() returned.
class GuiProcess {
public:
    explicit GuiProcess(support::Launch launch) : launch_(std::move(launch)) {
        runner_ = std::thread([this] {
            support::ProcessResult r = support::run_process(launch_);
            std::lock_guard<std::mutex> lock(mu_);
            result_ = r;
            done_ = true;
        });
    }
    GuiProcess(const GuiProcess&) = delete;
    GuiProcess& operator=(const GuiProcess&) = delete;
    ~GuiProcess() {
        if (runner_.joinable()) runner_.join();
    }

    bool done() {
        std::lock_guard<std::mutex> lock(mu_);
        return done_;
    }
    // Waits for the process to end (run_process kills it after its timeout) and returns its result.
    const support::ProcessResult& finish() {
        if (runner_.joinable()) runner_.join();
        return result_;
    }

private:
    support::Launch launch_;
    std::mutex mu_;
    bool done_ = false;
    support::ProcessResult result_;
    std::thread runner_;
};

}  // namespace window_test
