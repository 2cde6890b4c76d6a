#include "app/window/selection.h"

#include <memory>
#include <string>

#include "app/window/selection_incr.h"
#include "app/window/state.h"
#include "app/window/window_keys.h"
#include "framework/utf8.h"
#include "framework/x_errors.h"
#include "widgets/entry.h"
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
    GtkWidget* source = nullptr;  // whose selection it is (PRIMARY)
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
    // The widgets hold UTF-8; STRING is Latin-1, a copy of its own.
    if (req.target != a.utf8_string && req.target != a.string) return false;
    SharedText data = req.target == a.string
                          ? std::make_shared<const std::string>(bk_utf8_to_latin1(text))
                          : held;
    if (data->size() > max_selection_piece())
        return start_incr_transfer(req, property, req.target, data);
    XChangeProperty(g_display, req.requestor, property, req.target, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(data->data()), int(data->size()));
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

// Drops the highlight of the view or an entry; false when it had none.
bool drop_highlight(GtkWidget* w) {
    if (w == g_view && g_view->has_selection()) {
        g_view->anchor = g_view->cursor;
        return true;
    }
    for (GtkEntry* e : g_form.entries)
        if (w == e && entry_has_selection(*e)) {
            e->anchor = e->cursor;
            return true;
        }
    return false;
}

// Another client took the selection. A clear that arrives after we took it back is stale.
bool give_up(const XSelectionClearEvent& ev) {
    Held* h = held_of(ev.selection);
    if (!h || ev.window != g_window) return false;
    if (XGetSelectionOwner(g_display, ev.selection) == g_window) return false;
    h->owned = false;
    h->text = nullptr;
    if (ev.selection != atoms().primary) return false;
    // Only one highlighted selection on the screen.
    return drop_highlight(h->source);
}

}  // namespace

void offer_primary(GtkWidget* source, const std::string& text, Time time) {
    Held& h = *held_of(atoms().primary);
    if (h.owned && h.source == source && h.text && *h.text == text) return;
    if (h.owned && h.source != source) drop_highlight(h.source);
    own(atoms().primary, text, time);
    h.source = source;
}

void copy_to_clipboard(const std::string& text, Time time) { own(atoms().clipboard, text, time); }

bool held_selection_text(bool clipboard, std::string& text) {
    const Held& h = *held_of(clipboard ? atoms().clipboard : atoms().primary);
    if (!h.owned || !h.text ||
        XGetSelectionOwner(g_display, clipboard ? atoms().clipboard : atoms().primary) != g_window)
        return false;
    text = *h.text;
    return true;
}

void offer_view_selection(Time time) {
    if (g_view->has_selection()) offer_primary(g_view, g_view->selected_text(), time);
}

bool is_copy_key(KeySym keysym, unsigned state) { return is_ctrl_letter(keysym, state, 'c'); }

bool copy_view_selection(Time time) {
    if (!g_view->has_selection()) return false;
    copy_to_clipboard(g_view->selected_text(), time);
    return true;
}

bool handle_selection_event(const XEvent& ev) {
    if (ev.type == PropertyNotify || ev.type == DestroyNotify) on_incr_event(ev);
    if (ev.type == SelectionRequest) answer(ev.xselectionrequest);
    return ev.type == SelectionClear && give_up(ev.xselectionclear);
}
