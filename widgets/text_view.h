// GtkTextView: a multi-line text in a rounded box. Hard lines end at line breaks, long lines wrap
// at the box edge, rows scroll vertically, and a cursor moves with the mouse and the keys.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "widgets/selection.h"
#include "widgets/widget.h"

// A row: (start, length), a byte range of the text.
using TextRows = std::vector<std::pair<int, int>>;

// The colour of one hard line of the text; a line without one takes the style's text colour.
// A bold line is drawn in the view's bold font.
struct LineColour {
    bool set = false;
    Srgb rgb = {0, 0, 0};
    bool bold = false;
};

// The wrapped rows kept between draws, with what they were made from: they are redone only when
// the text, the wrap width, the font or the wrap switch changes, and grown at the end when the
// text only grew there.
struct KeptRows {
    bool valid = false;
    std::string text;  // the text the rows were made from
    int limit = 0;     // wrap width in pixels
    Font font = 0;     // the font they were measured in
    bool wrap = true;
    TextRows rows;
    std::vector<int> lines;  // the hard line of each row
    // Set once `text` was found equal to the text: while the text's bytes stay where they were,
    // its size and a sample of its bytes are the same, the rows are taken without comparing it
    // all. The view's own changes of its text clear it.
    bool checked = false;
    const char* data = nullptr;
    unsigned long long sample = 0;
};

// The view's box (its background, outline or focus ring) as last drawn, copied back for the
// next draw while the drawable, the geometry, the focus and the colours stay the same.
struct KeptBox {
    Pixmap pixmap = 0;  // 0: none kept
    GC gc = nullptr;    // copies without exposure events
    Drawable drawable = 0;
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    bool focused = false, enabled = true, design = false;
    unsigned long bg = 0, focus = 0;
    const void* theme = nullptr;
};

struct GtkTextView : GtkWidget {
    static constexpr std::string_view type_name = "GtkTextView";
    int cursor = 0;         // byte offset 0..length, on a character boundary
    int anchor = 0;         // other end of the selection; none when equal to cursor
    bool dragging = false;  // set by a press of button 1; the window clears it on the release
    bool show_caret = true;
    int top_row = 0;  // first visible row
    bool editable = true;
    bool wrap = true;
    int max_length = 0;  // bytes; 0 or less = unlimited
    int align = 0;       // 0 left, 1 centred, above 1 right, per row
    bool accept_tab = true;
    bool accept_return = true;
    bool caret_on = true;
    int padding = 6;  // inner padding before the design is applied
    Srgb bg = {255, 255, 255};
    Srgb disabled_bg = {235, 235, 235};
    Srgb focus_color = {60, 120, 200};
    Srgb disabled_fg = {140, 140, 140};
    Srgb caret_color = {20, 20, 20};
    Srgb selection_bg = kSelectionBg;      // the entry's selection colours
    Srgb selection_fg = kSelectionFg;      // selected text
    std::string bold_font;                 // font name of the bold lines; none when empty
    std::function<void()> on_change;       // after every edit
    std::vector<LineColour> line_colours;  // by hard line; set_text without colours empties it

    mutable KeptRows kept;  // see rows()
    // With keep_box (for a view drawn into a back buffer, never onto a window), draw() keeps
    // its box and copies it back while nothing the box depends on changed.
    bool keep_box = false;
    KeptBox kept_box;
    // The box drawn last is the one the next draw would draw.
    bool box_kept() const;
    // Code that changes `text` in place (not through the view's own calls) says so here.
    void text_changed() { kept.checked = false; }

    GtkTextView();
    GtkTextView(const WidgetHost& host, int x1, int y1, int x2, int y2);

    void build_lines(TextRows& rows_out) const;
    // The wrapped rows of the text as it stands, kept from the last call while nothing they
    // depend on changed; the reference lives until the next change of text or geometry.
    const TextRows& rows() const;
    // The hard line (0-based) of row `r` of the rows rows() last made.
    int row_line(int r) const;
    // Adds complete lines (each ending with a line break) at the end of the text with their
    // colours; only the new lines are wrapped. The cursor, the selection and the scroll stay.
    void append_lines(const std::string& more, const std::vector<LineColour>& colours);
    // Removes the first `n` hard lines; the rows in view stay in view while they remain.
    void drop_first_lines(int n);
    // The last row is in view.
    bool at_end() const;
    int visible_rows() const;
    int row_height() const;  // pixels from one row to the next
    int pad_px() const;
    void ensure_cursor_visible();
    // Buttons 4 and 5 (the wheel) scroll by three rows; button 1 places the cursor and the
    // anchor there and starts a selection drag.
    bool on_button_press(int x, int y, unsigned button);
    // While `dragging`: the cursor follows the pointer and the anchor stays; above or below the
    // box the rows scroll by one for each motion.
    bool on_motion(int x, int y);
    // `state` holds the modifiers of the key event: with ShiftMask the arrow, Home and End keys
    // extend the selection, without it they drop it; with ControlMask Home and End go to the first
    // and the last line, and A selects the whole text.
    bool on_key(unsigned long keysym, const char* typed, unsigned state = 0);
    void draw();
    void set_text(const std::string& s);
    // The text with a colour for each of its hard lines, as its owner classified them.
    void set_text(const std::string& s, std::vector<LineColour> colours);
    // Moves the cursor to the end of the text and scrolls so that the last rows fill the view,
    // as a tail shows its newest lines.
    void show_end();
    // Moves the first visible row by `rows`, within the text's rows; the cursor stays.
    void scroll_by(int by);
    // The byte position nearest to the point: the row under y, the column nearest to x.
    int position_at(int x, int y) const;
    bool has_selection() const;
    // The bytes between the anchor and the cursor, exactly as the text holds them.
    std::string selected_text() const;
    void select_all();
};

// The scroll indicator's rectangle inside the view's right edge: drawn only while the text has
// more rows than fit; its length the share of the rows in view (at least 6 pixels), its place
// theirs among all.
struct IndicatorBox {
    int x = 0, y = 0, width = 0, height = 0;
};
bool scroll_indicator(const GtkTextView& v, IndicatorBox& bar);
// The indicator's colour: the muted text colour where it stands out at 3:1 against the view's
// background, else the text colour.
Srgb indicator_colour(const GtkTextView& v);
void draw_scroll_indicator(GtkTextView& v);
// The view's box: copied back from the kept one, else drawn (and kept with keep_box).
void draw_view_box(GtkTextView& v, const SStyle& style);
// WCAG contrast ratio of two colours, 1 to 21.
double colour_contrast(Srgb a, Srgb b);

// Index of the row holding `cursor`: the first whose range includes it, else the last.
int cursor_row(const TextRows& rows, int cursor);
