// The display's event queue and the pumping of the calling thread's messages. Messages are
// retrieved only here, inside backend calls that hold g_mu; wnd_proc turns them into events.
#include "backend_win32/internal.h"

namespace bkw {

void enqueue(XEvent event) {
    ++g_serial;  // consumed even when the event is dropped
    event.xany.serial = g_serial;
    event.xany.send_event = 0;
    event.xany.display = g_display;
    if (g_display) g_display->queue.push_back(event);
}

// A WM_QUIT posted to the thread reads as the window manager's delete request for window 0.
static void enqueue_quit() {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = 0;
    event.xclient.message_type = XInternAtom(g_display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = long(XInternAtom(g_display, "WM_DELETE_WINDOW", False));
    enqueue(event);
}

void pump_messages() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            enqueue_quit();
            continue;
        }
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

}  // namespace bkw
