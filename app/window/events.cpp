#include "app/window/events.h"

#include <string>

#include "app/window/entry_clipboard.h"
#include "app/window/focus.h"
#include "app/window/follow.h"
#include "app/window/focus_keys.h"
#include "app/window/layout.h"
#include "app/window/selection.h"
#include "app/window/state.h"
#include "app/window/window_keys.h"
#include "framework/utf8.h"
#include "widgets/button.h"
#include "widgets/entry.h"
#include "widgets/text_view.h"
#include "widgets/xf_retained.h"

namespace {

// The text a key types, as UTF-8: a Latin-1 or Unicode keysym's character, else what
// XLookupString gave (which is Latin-1 bytes on X for the former and nothing for the latter).
std::string typed_text(KeySym keysym, const char* looked_up) {
    char32_t c = 0;
    if (keysym >= 0xA0 && keysym <= 0xFF) c = char32_t(keysym);
    else if ((keysym & 0xFF000000UL) == 0x01000000UL) c = char32_t(keysym & 0x00FFFFFFUL);
    if (c == 0) return looked_up;
    std::string text;
    bk_utf8_append(text, c);
    return text;
}

// The focused entry's keys: the clipboard's, then its own; true when it took the key.
bool entry_key(GtkEntry& e, const XKeyEvent& ev, KeySym keysym, const std::string& typed) {
    if (entry_clipboard_key(e, keysym, ev.state, ev.time)) return true;
    if (!e.on_key(keysym, typed.c_str(), ev.state)) return false;
    offer_entry_selection(e, ev.time);
    return true;
}

// The key goes to the focused entry, then to the buttons, then to the view.
void offer_key(const XKeyEvent& ev, KeySym keysym, const std::string& typed) {
    if (g_focused_entry && entry_key(*g_focused_entry, ev, keysym, typed)) {
        draw_all();
        return;
    }
    for (GtkButton* b : g_form.buttons)
        if (b->on_key(keysym, typed.c_str())) {
            draw_all();
            return;
        }
    if (is_copy_key(keysym, ev.state) && g_view->focused) {
        copy_view_selection(ev.time);
        return;
    }
    if (g_view->on_key(keysym, typed.c_str(), ev.state)) {
        offer_view_selection(ev.time);
        draw_view_change();
    }
}

// F5 runs "Show log", as a refresh does in other programs, wherever the focus is.
bool refresh_key(KeySym keysym) {
    if (keysym != XK_F5) return false;
    button_activate(*g_show_button);
    return true;
}

// False when the key closes the window.
bool on_key_press(XKeyEvent ev) {
    char buf[32] = {0};
    KeySym keysym = 0;
    int n = XLookupString(&ev, buf, 31, &keysym, nullptr);
    buf[n > 0 ? n : 0] = '\0';
    WindowKey own = window_key(g_display, g_window, keysym, ev.state);
    if (own == WindowKey::close) return false;
    if (refresh_key(keysym)) return true;
    if (own == WindowKey::redraw || focus_move_key(keysym, ev.state)) {
        draw_all();
        return true;
    }
    offer_key(ev, keysym, typed_text(keysym, buf));
    return true;
}

// The widget that took the press, or null.
const GtkWidget* offer_press(int x, int y, unsigned button) {
    for (GtkEntry* e : g_form.entries)
        if (e->on_button_press(x, y, button)) return e;
    for (GtkButton* b : g_form.buttons)
        if (b->on_button_press(x, y, button)) return b;
    return g_view->on_button_press(x, y, button) ? g_view : nullptr;
}

bool is_wheel(unsigned button) { return button == 4 || button == 5; }

void on_button_press(const XButtonEvent& ev) {
    // The wheel scrolls the view under the pointer and moves no focus.
    if (is_wheel(ev.button)) {
        if (g_view->on_button_press(ev.x, ev.y, ev.button)) draw_view_change();
        return;
    }
    unsigned marks = focus_marks();
    int row = focus_row_at(ev.x, ev.y);
    if (row >= 0) focus_entry(g_form.entries[row]);
    const GtkWidget* taker = offer_press(ev.x, ev.y, ev.button);
    focus_after_press(row >= 0, taker);
    // The middle button pastes PRIMARY where it placed an entry's cursor.
    if (ev.button == 2 && row >= 0 && taker == g_form.entries[size_t(row)])
        paste_into(*g_form.entries[size_t(row)], true, ev.time);
    if (taker || focus_marks() != marks) draw_all();
}

void on_button_release(const XButtonEvent& ev) {
    for (GtkButton* b : g_form.buttons)
        if (b->on_button_release(ev.x, ev.y, ev.button)) {
            draw_all();
            return;
        }
    if (ev.button != 1) return;
    for (GtkEntry* e : g_form.entries)
        if (e->dragging) {
            e->dragging = false;
            offer_entry_selection(*e, ev.time);
            draw_all();
            return;
        }
    if (g_view->dragging) {
        g_view->dragging = false;
        offer_view_selection(ev.time);
        draw_all();
    }
}

void on_motion(const XMotionEvent& ev) {
    for (GtkEntry* e : g_form.entries)
        if (e->dragging && e->on_motion(ev.x, ev.y)) {
            draw_all();
            return;
        }
    if (g_view->on_motion(ev.x, ev.y)) draw_view_change();
}

void on_expose(const XExposeEvent& ev) {
    if (!xf::retained_present(g_display, g_window, ev.x, ev.y, ev.width, ev.height)) draw_all();
}

// A new size lays the form out again; a move alone changes nothing.
void on_configure(const XConfigureEvent& ev) {
    xf::retained_window_size(ev.width, ev.height);
    if (fit_form_to(ev.width, ev.height)) draw_all();
}

}  // namespace

int focus_row_at(int x, int y) {
    const auto& ranges = current_layout().entries;
    for (size_t i = 0; i < ranges.size(); ++i)
        if (ranges[i].covers(x, y)) return int(i);
    return -1;
}

bool handle_event(const XEvent& ev, Atom delete_atom) {
    switch (ev.type) {
    case KeyPress: return on_key_press(ev.xkey);
    case ButtonPress: on_button_press(ev.xbutton); break;
    case ButtonRelease: on_button_release(ev.xbutton); break;
    case MotionNotify: on_motion(ev.xmotion); break;
    case Expose: on_expose(ev.xexpose); break;
    case SelectionNotify:
        if (handle_paste_notify(ev.xselection)) draw_all();
        break;
    case ConfigureNotify: on_configure(ev.xconfigure); break;
    case SelectionRequest:
    case SelectionClear:
    case PropertyNotify:
    case DestroyNotify:
        if (handle_selection_event(ev)) draw_all();
        break;
    case ClientMessage:
        if (is_follow_wake(ev)) return take_followed_lines();
        return static_cast<Atom>(ev.xclient.data.l[0]) != delete_atom;
    default: break;
    }
    return true;
}

void run_event_loop(Atom delete_atom) {
    XEvent ev;
    do XNextEvent(g_display, &ev);
    while (handle_event(ev, delete_atom));
}
