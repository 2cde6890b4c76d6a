// GtkLabel: a text in one line or wrapped at word boundaries, aligned in its rectangle, with an
// optional highlighted selection.
#pragma once

#include <string>
#include <vector>

#include "widgets/widget.h"

struct GtkLabel : GtkWidget {
    static constexpr std::string_view type_name = "GtkLabel";
    double xalign = 0.0;  // 0 left, 1 right, per line
    double yalign = 0.5;  // placement of the block of lines
    bool wrap = false;
    bool selectable = false;
    bool use_mnemonic = true;  // "&&" shows "&", any other "&" is dropped
    bool ellipsize = false;    // without wrap: a line too wide is cut with "..." (xf::fit_text)
    int sel_start = -1;        // byte offsets into `text`, "&" markers included; negative = none
    int sel_end = -1;          // exclusive
    Srgb disabled_fg = {140, 140, 140};
    Srgb selection_bg = {160, 190, 230};

    GtkLabel();
    GtkLabel(const WidgetHost& host, int x1, int y1, int x2, int y2);

    std::vector<std::string> wrap_lines(const SStyle& style) const;
    void draw();
};

// `text` with mnemonic markers processed.
std::string strip_mnemonic(const std::string& text);
