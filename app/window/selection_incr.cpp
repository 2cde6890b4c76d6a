#include "app/window/selection_incr.h"

#include <algorithm>
#include <chrono>
#include <vector>

#include "app/window/state.h"
#include "framework/x_errors.h"
#include "framework/x_request_size.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kIdleLimit = std::chrono::seconds(30);
constexpr long kRequestorMask = PropertyChangeMask | StructureNotifyMask;

struct Transfer {
    Window requestor;
    Atom property, type;
    SharedText text;  // kept alive here: the selection may change while the transfer runs
    size_t sent = 0;
    Clock::time_point last;
};

std::vector<Transfer>& transfers() {
    static std::vector<Transfer> list;
    return list;
}

bool serves(Window w) {
    for (const Transfer& t : transfers())
        if (t.requestor == w) return true;
    return false;
}

// Ends one transfer's watch of its requestor's window; a window still there that serves no other
// transfer stops sending us its events.
void release(Window w, bool gone) {
    if (!gone && !serves(w)) {
        XSelectInput(g_display, w, NoEventMask);
        XSync(g_display, False);
    }
    bk_unwatch_window(w);
}

void drop(size_t i, bool gone) {
    Window w = transfers()[i].requestor;
    transfers().erase(transfers().begin() + long(i));
    release(w, gone);
}

// Writes into the requestor's property and waits for the server, so that a vanished window is
// known at once; false when it is gone.
bool write(const Transfer& t, Atom type, int format, const void* data, size_t count) {
    XChangeProperty(g_display, t.requestor, t.property, type, format, PropModeReplace,
                    static_cast<const unsigned char*>(data), int(count));
    XSync(g_display, False);
    return !bk_window_vanished(t.requestor);
}

// The next piece after the requestor deleted the property; false once the transfer is over.
bool send_next(Transfer& t) {
    size_t n = std::min(max_selection_piece(), t.text->size() - t.sent);
    if (!write(t, t.type, 8, t.text->data() + t.sent, n)) return false;
    t.sent += n;
    t.last = Clock::now();
    return n > 0;
}

void drop_idle() {
    const Clock::time_point now = Clock::now();
    for (size_t i = transfers().size(); i-- > 0;) {
        const Transfer& t = transfers()[i];
        if (now - t.last > kIdleLimit) drop(i, bk_window_vanished(t.requestor));
    }
}

size_t count_for(Window w) {
    size_t n = 0;
    for (const Transfer& t : transfers()) n += t.requestor == w;
    return n;
}

bool room_for(Window w) {
    return transfers().size() < kMaxTransfers && count_for(w) < kMaxTransfersPerRequestor;
}

int find(Window w, Atom property) {
    for (size_t i = 0; i < transfers().size(); ++i)
        if (transfers()[i].requestor == w && transfers()[i].property == property) return int(i);
    return -1;
}

}  // namespace

size_t max_selection_piece() { return bk_max_property_bytes(g_display); }

bool start_incr_transfer(const XSelectionRequestEvent& req, Atom property, Atom type,
                         const SharedText& text) {
    drop_idle();
    if (req.requestor == g_window) return false;  // our own event mask must stay as it is
    int old = find(req.requestor, property);
    if (old >= 0) drop(size_t(old), false);
    if (!room_for(req.requestor)) return false;
    bk_watch_window(req.requestor);
    transfers().push_back({req.requestor, property, type, text, 0, Clock::now()});
    // Selected before the INCR property is written, so that no deletion can be missed.
    XSelectInput(g_display, req.requestor, kRequestorMask);
    long size = long(text->size());
    if (write(transfers().back(), XInternAtom(g_display, "INCR", False), 32, &size, 1)) return true;
    drop(transfers().size() - 1, true);
    return false;
}

void on_incr_event(const XEvent& ev) {
    if (ev.type == DestroyNotify) {
        for (size_t i = transfers().size(); i-- > 0;)
            if (transfers()[i].requestor == ev.xdestroywindow.window) drop(i, true);
        return;
    }
    if (ev.type != PropertyNotify || ev.xproperty.state != PropertyDelete) return;
    int i = find(ev.xproperty.window, ev.xproperty.atom);
    if (i < 0) return;
    Transfer& t = transfers()[size_t(i)];
    if (!send_next(t)) drop(size_t(i), bk_window_vanished(t.requestor));
    drop_idle();
}
