#include "framework/x_errors.h"

#include <X11/Xproto.h>

#include <map>
#include <mutex>

namespace {

XErrorHandler g_default_x_error_handler = nullptr;

// A watched window: how many watches hold it, and whether a BadWindow about it came.
struct Watch {
    int count = 0;
    bool vanished = false;
};

std::mutex g_watch_mutex;
std::map<Window, Watch> g_watched;

bool drop_watched_bad_window(const XErrorEvent& event) {
    if (event.error_code != BadWindow) return false;
    std::lock_guard<std::mutex> lock(g_watch_mutex);
    auto it = g_watched.find(Window(event.resourceid));
    if (it == g_watched.end()) return false;
    it->second.vanished = true;
    return true;
}

int bk_x_error_handler(Display* display, XErrorEvent* event) {
    if (event->error_code == BadMatch && event->request_code == X_GetImage) return 0;
    if (drop_watched_bad_window(*event)) return 0;
    return g_default_x_error_handler ? g_default_x_error_handler(display, event) : 0;
}

}  // namespace

void bk_install_x_error_handler(Display*) {
    static std::once_flag once;
    std::call_once(once, [] {
        // With no handler set before, XSetErrorHandler returns Xlib's default one, which prints the
        // error and exits; that is what every other error keeps getting.
        g_default_x_error_handler = XSetErrorHandler(bk_x_error_handler);
    });
}

void bk_watch_window(Window w) {
    std::lock_guard<std::mutex> lock(g_watch_mutex);
    ++g_watched[w].count;
}

bool bk_window_vanished(Window w) {
    std::lock_guard<std::mutex> lock(g_watch_mutex);
    auto it = g_watched.find(w);
    return it != g_watched.end() && it->second.vanished;
}

void bk_unwatch_window(Window w) {
    std::lock_guard<std::mutex> lock(g_watch_mutex);
    auto it = g_watched.find(w);
    if (it != g_watched.end() && --it->second.count <= 0) g_watched.erase(it);
}
