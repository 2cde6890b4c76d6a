// What every widget class shares: the common fields, the style lookup, the control hit test and
// the design paddings.
//
// Handler convention: `on_key`, `on_button_press`, `on_button_release` and `on_motion` return true
// when the event was taken and the window must be redrawn, false when it is not this widget's.
// The widgets have no virtual operations; the window routes each event to them in a fixed order.
#pragma once

#include <string>
#include <string_view>

#include "framework/bk_xlib.h"
#include "framework/style.h"

struct BkRgb;

// Where widgets draw: the connection, the drawable and the style manager they all share.
struct WidgetHost {
    Display* display = nullptr;
    int screen = 0;
    Window window = 0;
    GC gc = nullptr;
    SStyle_Manager* styles = nullptr;
};

// The common fields, in this order, at the start of every widget class. Each class names itself
// in a constant `type_name` ("GtkButton", "GtkLabel", "GtkEntry" or "GtkTextView").
struct GtkWidget {
    Display* display = nullptr;
    int screen = 0;
    Window window = 0;
    GC gc = nullptr;
    SStyle_Manager* styles = nullptr;
    int x1 = 0;  // rectangle corners, inclusive for hit tests
    int y1 = 0;
    int x2 = 0;
    int y2 = 0;
    std::string text;
    std::string style_name;  // passed to SStyle_Manager::resolve
    bool visible = true;
    bool enabled = true;
    bool focused = false;

    GtkWidget() = default;
    GtkWidget(const WidgetHost& host, int x1, int y1, int x2, int y2, const char* text);
};

// A fresh copy of the widget's style; the empty style when the widget has no style manager.
SStyle widget_style(const GtkWidget& w);

// Colour substitution into a resolved copy: allocates the pixel and records the Srgb.
void style_set_fg(const GtkWidget& w, SStyle& style, Srgb c);
void style_set_bg(const GtkWidget& w, SStyle& style, Srgb c);
void style_set_border(const GtkWidget& w, SStyle& style, Srgb c);
// The pixel of `c` through the colour cache, or 0 without a style manager.
unsigned long widget_pixel(const GtkWidget& w, Srgb c);

Srgb srgb_of(const BkRgb& c);

// The body of a text field (entry or text view): filled with `bg`, outlined by the style, or by a
// 2-pixel ring in `focus_color` while focused.
void draw_field_box(const GtkWidget& w, const SStyle& style, Srgb bg, Srgb focus_color);

// Width of `text` in the style's font; 8 pixels a byte without one.
int style_text_width(const SStyle& style, const std::string& text);

// The control hit test: inside the rectangle (edges included) and, while the design is in force,
// not outside its rounded corners.
bool control_hit(int x1, int y1, int x2, int y2, int x, int y);
bool control_hit(const GtkWidget& w, int x, int y);

// Caption padding of buttons and labels: max(lround(S * pad_factor), 2) with the design, else 2.
int caption_padding(const SStyle& style);
// Inner padding from the design unit alone: lround(min(max(unit, 0), 40) * pad_factor).
int unit_padding();
