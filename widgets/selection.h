// The selection highlight that the entry and the text view share: its colour, with or without a
// theme, and the rectangle it fills behind the selected text.
#pragma once

#include "widgets/widget.h"

// Without a theme: a deep blue under white text, as desktop toolkits highlight, 5.98:1 against
// the white field and under its text.
constexpr Srgb kSelectionBg = {0x32, 0x64, 0xa6};
constexpr Srgb kSelectionFg = {255, 255, 255};

// The active theme's `selection`, or kSelectionBg without a theme.
Srgb selection_colour();
// The active theme's `selection_fg`, or kSelectionFg without a theme.
Srgb selected_text_colour();

// Fills (x, y, width, height) of the widget's window with `colour`; nothing for an empty width.
void fill_selection(const GtkWidget& w, Srgb colour, int x, int y, int width, int height);
