#include "app/window/entry_clipboard.h"

#include <string>

#include "app/window/selection.h"
#include "app/window/state.h"
#include "app/window/window_keys.h"
#include "framework/utf8.h"
#include "widgets/entry.h"

namespace {

// The paste under way: into which entry, from which selection, as which target.
struct Pending {
    GtkEntry* entry = nullptr;
    Atom selection = None;
    Atom target = None;
    Time time = 0;
};

Pending& pending() {
    static Pending p;
    return p;
}

Atom atom(const char* name) { return XInternAtom(g_display, name, False); }

bool hides_text(const GtkEntry& e) { return e.password && !e.reveal; }

void request(Pending& p, Atom target) {
    p.target = target;
    XConvertSelection(g_display, p.selection, target, atom("RINGSCAN_PASTE"), g_window, p.time);
    XFlush(g_display);
}

// The pasted property's text as UTF-8; false for a type that is not text (INCR included).
bool read_paste(Window w, Atom property, std::string& text) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, left = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(g_display, w, property, 0, 1 << 20, True, AnyPropertyType, &type,
                           &format, &count, &left, &data) != Success)
        return false;
    bool ok = data && format == 8 && (type == atom("UTF8_STRING") || type == atom("STRING"));
    if (ok) {
        std::string bytes(reinterpret_cast<const char*>(data), count);
        text = type == atom("STRING") ? bk_latin1_to_utf8(bytes) : bytes;
    }
    if (data) XFree(data);
    return ok;
}

}  // namespace

bool entry_clipboard_key(GtkEntry& entry, KeySym keysym, unsigned state, Time time) {
    if (!entry.focused || !entry.enabled) return false;
    bool copy = is_ctrl_letter(keysym, state, 'c'), cut = is_ctrl_letter(keysym, state, 'x');
    if (copy || cut) {
        if (!entry_has_selection(entry) || hides_text(entry)) return true;
        copy_to_clipboard(entry_selected_text(entry), time);
        if (cut && entry.editable) entry_paste(entry, "");
        return true;
    }
    if (!is_ctrl_letter(keysym, state, 'v')) return false;
    paste_into(entry, false, time);
    return true;
}

void offer_entry_selection(GtkEntry& entry, Time time) {
    if (entry_has_selection(entry) && !hides_text(entry))
        offer_primary(&entry, entry_selected_text(entry), time);
}

bool paste_into(GtkEntry& entry, bool primary, Time time) {
    if (!entry.editable || !entry.enabled) return false;
    Pending& p = pending();
    p = Pending{&entry, atom(primary ? "PRIMARY" : "CLIPBOARD"), None, time};
    request(p, atom("UTF8_STRING"));
    return true;
}

bool handle_paste_notify(const XSelectionEvent& ev) {
    Pending& p = pending();
    if (!p.entry || ev.requestor != g_window || ev.selection != p.selection) return false;
    if (ev.property == None) {
        // No UTF-8 from the owner: Latin-1 then. Refused both ways, this window's own text still
        // serves (one too large for a property, or PRIMARY where no server carries it).
        if (p.target == atom("UTF8_STRING")) {
            request(p, atom("STRING"));
            return false;
        }
        GtkEntry* entry = p.entry;
        p.entry = nullptr;
        std::string held;
        return held_selection_text(p.selection == atom("CLIPBOARD"), held) &&
               entry_paste(*entry, held);
    }
    GtkEntry* entry = p.entry;
    p.entry = nullptr;
    std::string text;
    return read_paste(g_window, ev.property, text) && entry_paste(*entry, text);
}
