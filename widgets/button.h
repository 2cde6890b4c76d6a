// GtkButton: a push button that runs `on_click` when clicked with the first mouse button or
// activated with Return or space while it has the focus.
#pragma once

#include <functional>

#include "widgets/widget.h"

struct GtkButton : GtkWidget {
    static constexpr std::string_view type_name = "GtkButton";
    bool pressed = false;  // button 1 went down inside and has not been released
    bool is_default = false;
    int response = 0;  // when not 0, activation records it
    Srgb disabled_fg = {140, 140, 140};
    std::function<void()> on_click;
    bool responded = false;
    int last_response = 0;

    GtkButton() : GtkWidget(WidgetHost{}, 0, 0, 0, 0, "Button") {}
    GtkButton(const WidgetHost& host, int x1, int y1, int x2, int y2)
        : GtkWidget(host, x1, y1, x2, y2, "Button") {}

    bool on_button_press(int x, int y, unsigned button);
    bool on_button_release(int x, int y, unsigned button);
    bool on_key(unsigned long keysym, const char* text);
    void draw();
};

// Records the response and runs `on_click`, as a click or an activating key does.
void button_activate(GtkButton& b);
// Left edge of a caption `tw` pixels wide: centred, but kept within the padding where it fits.
int button_caption_x(int x1, int x2, int p, int tw);
