#include "app/gui_form.h"

#include "app/gui.h"
#include "app/gui_actions.h"
#include "app/gui_state.h"
#include "framework/theme.h"
#include "widgets/button.h"
#include "widgets/entry.h"
#include "widgets/label.h"
#include "widgets/text_view.h"

namespace {

constexpr const char* kFont = "-misc-fixed-medium-r-normal--13-*";
constexpr int kRadius = 6;
constexpr int kBorderWidth = 1;
constexpr int kLabelLeft = 20;
constexpr int kLabelHeight = 22;
constexpr int kEntryLeft = 145;
constexpr int kEntryWidth = 595;
constexpr int kEntryHeight = 32;
constexpr int kButtonTop = 132;
constexpr int kButtonHeight = 34;

// Every action is followed by a full redraw.
void on_show() { show_log(); draw_all(); }
void on_selftest() { run_selftest(); draw_all(); }
void on_mock() { show_mock("mock data"); draw_all(); }

}  // namespace

void register_styles(SStyle_Manager& styles) {
    if (g_theme)
        styles.add_style_ex("default", srgb_of(g_theme->surface), srgb_of(g_theme->border),
                            srgb_of(g_theme->fg), srgb_of(g_theme->fg), kRadius, kBorderWidth,
                            kFont);
    else
        styles.add_style_ex("default", {225, 225, 225}, {120, 120, 120}, {60, 60, 60},
                            {20, 20, 20}, kRadius, kBorderWidth, kFont);
    styles.add_style_ex("dark", {45, 45, 48}, {20, 20, 22}, {200, 200, 200}, {240, 240, 240},
                        kRadius, kBorderWidth, kFont);
    styles.set_current("default");
}

GtkLabel* make_label(const WidgetHost& host, const char* text, int left, int top, int width,
                     int height) {
    auto* label = new GtkLabel(host, left, top, left + width, top + height);
    label->text = text;
    if (g_theme) label->selection_bg = srgb_of(g_theme->surface);
    return label;
}

GtkEntry* make_entry(const WidgetHost& host, const char* hint, int top) {
    auto* entry = new GtkEntry(host, kEntryLeft, top, kEntryLeft + kEntryWidth, top + kEntryHeight);
    entry->hint = hint;
    entry->set_text("");
    if (g_theme) entry->bg = srgb_of(g_theme->surface);
    return entry;
}

GtkButton* make_button(const WidgetHost& host, const char* text, int left, int width) {
    auto* button = new GtkButton(host, left, kButtonTop, left + width, kButtonTop + kButtonHeight);
    button->text = text;
    return button;
}

void create_form(const WidgetHost& host) {
    g_lines_label = make_label(host, "Lines (-n):", kLabelLeft, 17, 115, kLabelHeight);
    g_filter_label = make_label(host, "Filter:", kLabelLeft, 55, 115, kLabelHeight);
    g_level_label = make_label(host, "Level:", kLabelLeft, 93, 115, kLabelHeight);
    g_lines_entry = make_entry(host, "last N lines, 0 to 500 (empty = 20)", 12);
    g_filter_entry = make_entry(host, "only lines containing this word (empty = all)", 50);
    g_level_entry =
        make_entry(host, "emerg alert crit err warn notice info debug (empty = all)", 88);
    g_show_button = make_button(host, "Show log", 20, 140);
    g_selftest_button = make_button(host, "Run selftest", 170, 140);
    g_mock_button = make_button(host, "Show example data", 320, 190);
    g_status_label = make_label(host, "", kLabelLeft, 174, 720, kLabelHeight);
    g_view = new GtkTextView(host, 20, 202, 740, 512);
    g_view->editable = false;
    if (g_theme) g_view->bg = srgb_of(g_theme->surface);
    g_summary_label = make_label(host, "", kLabelLeft, 520, 720, kLabelHeight);

    g_show_button->on_click = on_show;
    g_selftest_button->on_click = on_selftest;
    g_mock_button->on_click = on_mock;
    for (GtkEntry* e : {g_lines_entry, g_filter_entry, g_level_entry}) e->on_activate = on_show;
}
