#include "app/window/form.h"

#include "app/window/window.h"
#include "app/window/actions.h"
#include "app/window/focus.h"
#include "app/window/layout.h"
#include "app/window/state.h"
#include "app/window/place.h"
#include "framework/theme.h"
#include "widgets/button.h"
#include "widgets/entry.h"
#include "widgets/label.h"
#include "widgets/text_view.h"

namespace {

// The ISO 10646 variant of the fixed font draws UTF-8 text as characters, and printable ASCII
// exactly as the font's other variants; its bold variant draws the view's most severe lines.
constexpr const char* kFont = "-misc-fixed-medium-r-normal--13-*-iso10646-1";
constexpr const char* kBoldFont = "-misc-fixed-bold-r-normal--13-*-iso10646-1";
constexpr int kRadius = 6;
constexpr int kBorderWidth = 1;

// The rows' captions and hints, and the buttons' captions, in form order.
constexpr const char* kRowLabels[kFormRows] = {"Lines (-n):", "Filter:", "Level:"};
// clang-format off
constexpr const char* kRowHints[kFormRows] = {
    "last N lines, 0 to 500 (empty = 20)", "only lines containing this word (empty = all)",
    "emerg alert crit err warn notice info debug (empty = all)"};
// clang-format on
constexpr const char* kButtonCaptions[kFormButtons] = {"Show log", "Run selftest",
                                                       "Show example data"};
static_assert(kFormLayout.row_labels.size() == kFormRows, "a box for every row label");
static_assert(kFormLayout.entries.size() == kFormRows, "a box for every entry");
static_assert(kFormLayout.buttons.size() == kFormButtons, "a box for every button");

// Every action tells where the view stands and is followed by a full redraw.
void on_show() {
    show_log();
    status_after_action();
    draw_all();
}
void on_selftest() {
    run_selftest();
    status_after_action();
    draw_all();
}
void on_mock() {
    show_mock("mock data");
    status_after_action();
    draw_all();
}

}  // namespace

void register_styles(SStyle_Manager& styles) {
    if (g_theme)
        styles.add_style_ex("default", srgb_of(g_theme->surface), srgb_of(g_theme->border),
                            srgb_of(g_theme->fg), srgb_of(g_theme->fg), kRadius, kBorderWidth,
                            kFont);
    else
        styles.add_style_ex("default", {225, 225, 225}, {120, 120, 120}, {60, 60, 60}, {20, 20, 20},
                            kRadius, kBorderWidth, kFont);
    styles.add_style_ex("dark", {45, 45, 48}, {20, 20, 22}, {200, 200, 200}, {240, 240, 240},
                        kRadius, kBorderWidth, kFont);
    styles.set_current("default");
}

GtkLabel* make_label(const WidgetHost& host, const char* text, const FormBox& box) {
    auto* label = new GtkLabel(host, box.left, box.top, box.right(), box.bottom());
    label->text = text;
    if (g_theme) label->selection_bg = srgb_of(g_theme->surface);
    return label;
}

GtkEntry* make_entry(const WidgetHost& host, const char* hint, const FormBox& box) {
    auto* entry = new GtkEntry(host, box.left, box.top, box.right(), box.bottom());
    entry->hint = hint;
    entry->set_text("");
    if (g_theme) entry->bg = srgb_of(g_theme->surface);
    return entry;
}

GtkButton* make_button(const WidgetHost& host, const char* text, const FormBox& box) {
    auto* button = new GtkButton(host, box.left, box.top, box.right(), box.bottom());
    button->text = text;
    return button;
}

void build_form(SStyle_Manager& styles, int screen) {
    styles.display = g_display;
    styles.window = g_window;
    styles.screen = screen;
    styles.gc = g_gc;
    g_styles = &styles;
    register_styles(styles);
    create_form(WidgetHost{g_display, screen, g_window, g_gc, g_styles});
    // Typing works at once, as toolkits give the first field the focus.
    focus_entry(g_lines_entry);
}

void create_form(const WidgetHost& host) {
    const FormLayout& at = kFormLayout;
    WindowForm& f = g_form;
    for (size_t i = 0; i < f.row_labels.size(); ++i)
        f.row_labels[i] = make_label(host, kRowLabels[i], at.row_labels[i]);
    for (size_t i = 0; i < f.entries.size(); ++i)
        f.entries[i] = make_entry(host, kRowHints[i], at.entries[i]);
    for (size_t i = 0; i < f.buttons.size(); ++i)
        f.buttons[i] = make_button(host, kButtonCaptions[i], at.buttons[i]);
    f.status = make_label(host, "", at.status);
    f.view = new GtkTextView(host, at.view.left, at.view.top, at.view.right(), at.view.bottom());
    f.view->editable = false;
    f.view->bold_font = kBoldFont;
    f.view->keep_box = true;  // drawn into the back buffer
    if (g_theme) f.view->bg = srgb_of(g_theme->surface);
    f.summary = make_label(host, "", at.summary);
    // A status or a summary too long for the window ends in "...".
    f.status->ellipsize = f.summary->ellipsize = true;

    g_show_button->on_click = on_show;
    g_selftest_button->on_click = on_selftest;
    g_mock_button->on_click = on_mock;
    for (GtkEntry* e : f.entries) e->on_activate = on_show;
}
