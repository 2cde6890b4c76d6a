#include "app/window/focus_keys.h"

#include "app/window/focus.h"
#include "app/window/state.h"
#include "framework/bk_xlib.h"
#include "widgets/widget.h"

namespace {

constexpr int kCount = int(std::tuple_size<decltype(focusables())>::value);

// The index of the widget that has the focus in Tab order, or -1.
int focused_index() {
    const auto all = focusables();
    for (int i = 0; i < kCount; ++i)
        if (all[size_t(i)]->focused) return i;
    return -1;
}

}  // namespace

bool focus_move_key(unsigned long keysym, unsigned state) {
    if (keysym != XK_Tab && keysym != XK_ISO_Left_Tab) return false;
    // Shift+Tab reads as ISO_Left_Tab on most keymaps, as Tab with Shift held on the others.
    bool backward = keysym == XK_ISO_Left_Tab || (state & ShiftMask);
    int at = focused_index();
    int next = at >= 0 ? at + (backward ? -1 : 1) : (backward ? kCount - 1 : 0);
    focus_widget(focusables()[size_t((next % kCount + kCount) % kCount)]);
    return true;
}
