// The text view's rows, shared by its files (layout and pointer, keys, drawing): the row height,
// the width of a byte range, a row's origin, the rows of the text and the hard line around a
// position. Only the text view's own files include this.
#pragma once

#include <string>
#include <utility>

#include "widgets/text_view.h"

namespace tv {

// The font's ascent + descent + 4, or 16 without a font.
int line_height(const SStyle& style);
// Width of n bytes of the text from `start`, in the style's font (8 pixels a byte without one).
int width_of(const GtkTextView& v, const SStyle& style, int start, int n);
// Left edge of a row's text: after the padding, moved by the alignment.
int row_origin(const GtkTextView& v, const SStyle& style, const std::pair<int, int>& row);
// The width rows wrap at: the box less its padding and border.
int wrap_width(const GtkTextView& v);
// Start of the hard line holding `pos`, and its end (the next line break or the text's end).
int line_start(const std::string& t, int pos);
int line_end(const std::string& t, int pos);

}  // namespace tv
