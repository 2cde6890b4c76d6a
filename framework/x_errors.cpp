#include "framework/x_errors.h"

#ifdef _WIN32
void bk_install_x_error_handler(Display*) {}
#else
#include <X11/Xproto.h>

#include <mutex>

namespace {

XErrorHandler g_default_x_error_handler = nullptr;

int bk_x_error_handler(Display* display, XErrorEvent* event)
{
    if (event->error_code == BadMatch && event->request_code == X_GetImage)
        return 0;
    return g_default_x_error_handler ? g_default_x_error_handler(display, event) : 0;
}

}  // namespace

void bk_install_x_error_handler(Display*)
{
    static std::once_flag once;
    std::call_once(once, [] {
        // With no handler set before, XSetErrorHandler returns Xlib's default one, which prints the
        // error and exits; that is what every other error keeps getting.
        g_default_x_error_handler = XSetErrorHandler(bk_x_error_handler);
    });
}
#endif
