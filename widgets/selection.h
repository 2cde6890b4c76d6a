// The selection highlight that the entry and the text view share: its colour, with or without a
// theme, and the rectangle it fills behind the selected text.
#pragma once

#include "widgets/widget.h"

// Without a theme: a light blue.
constexpr Srgb kSelectionBg = {180, 205, 245};

// The active theme's `selection`, or kSelectionBg without a theme.
Srgb selection_colour();

// Fills (x, y, width, height) of the widget's window with `colour`; nothing for an empty width.
void fill_selection(const GtkWidget& w, Srgb colour, int x, int y, int width, int height);
