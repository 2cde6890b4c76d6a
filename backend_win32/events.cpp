// The calls that hand queued events to callers. Messages are pumped only inside these calls (and
// XSync), so events appear in the queue only while a caller is asking for them.
#include <cstring>

#include "backend_win32/internal.h"

using namespace bkw;

namespace {

// The mask of XSelectInput that an event type answers to in XCheckMaskEvent; 0 for the types
// that no mask selects (ClientMessage among them).
long mask_of_type(int type) {
    switch (type) {
    case KeyPress: return KeyPressMask;
    case KeyRelease: return KeyReleaseMask;
    case ButtonPress: return ButtonPressMask;
    case ButtonRelease: return ButtonReleaseMask;
    case MotionNotify: return PointerMotionMask;
    case Expose: return ExposureMask;
    case ConfigureNotify: return StructureNotifyMask;
    default: return 0;
    }
}

template <typename Match>
int take_first(XEvent* event, Match match) {
    Lock lock(g_mu);
    pump_messages();
    if (!g_display) return 0;
    auto& queue = g_display->queue;
    for (auto it = queue.begin(); it != queue.end(); ++it) {
        if (!match(*it)) continue;
        if (event) *event = *it;
        queue.erase(it);
        return 1;
    }
    return 0;
}

// One attempt of XNextEvent under the lock: false when nothing is queued yet.
bool pop_front(XEvent* event) {
    Lock lock(g_mu);
    pump_messages();
    if (!g_display || g_display->queue.empty()) return false;
    if (event) *event = g_display->queue.front();
    g_display->queue.pop_front();
    return true;
}

bool display_open() {
    Lock lock(g_mu);
    return g_display != nullptr;
}

}  // namespace

extern "C" int XPending(Display*) {
    Lock lock(g_mu);
    pump_messages();
    return g_display ? static_cast<int>(g_display->queue.size()) : 0;
}

extern "C" int XNextEvent(Display*, XEvent* event) {
    // Without a display nothing could ever arrive: hand back an empty event instead of hanging.
    while (!pop_front(event)) {
        if (!display_open()) {
            if (event) std::memset(event, 0, sizeof *event);
            return 0;
        }
        WaitMessage();  // outside the lock, so other threads may use the backend meanwhile
    }
    return 0;
}

extern "C" int XPeekEvent(Display* display, XEvent* event) {
    XEvent copy;
    XNextEvent(display, &copy);
    if (event) *event = copy;
    Lock lock(g_mu);
    if (g_display && copy.type) g_display->queue.push_front(copy);
    return 0;
}

extern "C" int XCheckTypedEvent(Display*, int type, XEvent* event) {
    return take_first(event, [type](const XEvent& e) { return e.type == type; });
}

extern "C" int XCheckMaskEvent(Display*, long mask, XEvent* event) {
    return take_first(event,
                      [mask](const XEvent& e) { return (mask_of_type(e.type) & mask) != 0; });
}
