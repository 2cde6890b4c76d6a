#include "app/window/selection.h"

#include <memory>
#include <string>

#include "app/window/selection_incr.h"
#include "app/window/state.h"
#include "framework/x_errors.h"
#include "widgets/text_view.h"

namespace {

struct Atoms {
    Atom primary, clipboard, targets, utf8_string, string, atom;
};

const Atoms& atoms() {
    // clang-format off
    static const Atoms a = {
        XInternAtom(g_display, "PRIMARY", False),     XInternAtom(g_display, "CLIPBOARD", False),
        XInternAtom(g_display, "TARGETS", False),     XInternAtom(g_display, "UTF8_STRING", False),
        XInternAtom(g_display, "STRING", False),      XInternAtom(g_display, "ATOM", False)};
    // clang-format on
    return a;
}

// What this window serves for one selection.
struct Held {
    SharedText text;  // null while nothing is held
    Time since = 0;   // the time ownership was taken with
    bool owned = false;
};

Held* held_of(Atom selection) {
    static Held primary, clipboard;
    if (selection == atoms().primary) return &primary;
    if (selection == atoms().clipboard) return &clipboard;
    return nullptr;
}

bool own(Atom selection, const std::string& text, Time time) {
    Held& h = *held_of(selection);
    XSetSelectionOwner(g_display, selection, g_window, time);
    h.owned = XGetSelectionOwner(g_display, selection) == g_window;
    h.text = h.owned ? std::make_shared<const std::string>(text) : nullptr;
    h.since = time;
    return h.owned;
}

// The held text a request may have: ours, and not asked for a time before we took it.
const Held* held_for(const XSelectionRequestEvent& req) {
    const Held* h = held_of(req.selection);
    if (!h || !h->owned || !h->text || req.owner != g_window) return nullptr;
    if (req.time != CurrentTime && req.time < h->since) return nullptr;
    return h;
}

// Writes the target list or the text into the requestor's property, a text larger than one
// property in pieces; false for a target that this owner does not convert.
bool convert(const XSelectionRequestEvent& req, Atom property, const SharedText& held) {
    const std::string& text = *held;
    const Atoms& a = atoms();
    if (req.target == a.targets) {
        Atom list[3] = {a.targets, a.utf8_string, a.string};
        XChangeProperty(g_display, req.requestor, property, a.atom, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(list), 3);
        return true;
    }
    // The view holds only tab, line feed and 0x20 to 0x7E, the same bytes in UTF-8 and Latin-1.
    if (req.target != a.utf8_string && req.target != a.string) return false;
    if (text.size() > max_selection_piece())
        return start_incr_transfer(req, property, req.target, held);
    XChangeProperty(g_display, req.requestor, property, req.target, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(text.data()), int(text.size()));
    return true;
}

void answer(const XSelectionRequestEvent& req) {
    XEvent reply{};
    XSelectionEvent& n = reply.xselection;
    n.type = SelectionNotify;
    n.display = req.display;
    n.requestor = req.requestor;
    n.selection = req.selection;
    n.target = req.target;
    n.time = req.time;
    n.property = None;
    // A requestor that names no property is an obsolete client: the target's atom serves.
    Atom property = req.property != None ? req.property : req.target;
    // The requestor may be gone by now (killed while it waited): its BadWindow is not ours.
    bk_watch_window(req.requestor);
    const Held* h = held_for(req);
    if (h && convert(req, property, h->text)) n.property = property;
    XSendEvent(g_display, req.requestor, False, NoEventMask, &reply);
    XSync(g_display, False);
    bk_unwatch_window(req.requestor);
}

// Another client took the selection. A clear that arrives after we took it back is stale.
bool give_up(const XSelectionClearEvent& ev) {
    Held* h = held_of(ev.selection);
    if (!h || ev.window != g_window) return false;
    if (XGetSelectionOwner(g_display, ev.selection) == g_window) return false;
    h->owned = false;
    h->text = nullptr;
    if (ev.selection != atoms().primary || !g_view->has_selection()) return false;
    g_view->anchor = g_view->cursor;  // only one highlighted selection on the screen
    return true;
}

}  // namespace

void offer_view_selection(Time time) {
    if (!g_view->has_selection()) return;
    std::string text = g_view->selected_text();
    const Held& h = *held_of(atoms().primary);
    if (h.owned && h.text && *h.text == text) return;
    own(atoms().primary, text, time);
}

bool is_copy_key(KeySym keysym, unsigned state) {
    return (state & ControlMask) && (keysym == XK_c || keysym == XK_C);
}

bool copy_view_selection(Time time) {
    if (!g_view->has_selection()) return false;
    own(atoms().clipboard, g_view->selected_text(), time);
    return true;
}

bool handle_selection_event(const XEvent& ev) {
    if (ev.type == PropertyNotify || ev.type == DestroyNotify) on_incr_event(ev);
    if (ev.type == SelectionRequest) answer(ev.xselectionrequest);
    return ev.type == SelectionClear && give_up(ev.xselectionclear);
}
