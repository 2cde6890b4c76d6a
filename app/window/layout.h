// The form's geometry in one table: creation places the widgets by it, drawing clears the status
// and summary strips by it, and the press hit test takes the entries' focus ranges from it. The
// table is the form at 760x560; current_layout() is the form at the window's size.
#pragma once

#include <array>

// A widget's rectangle: its top-left corner and its size in pixels.
struct FormBox {
    int left;
    int top;
    int width;
    int height;

    int right() const { return left + width; }
    int bottom() const { return top + height; }
    // The point lies on one of the box's pixels (the right and bottom edges are outside).
    bool covers(int x, int y) const { return x >= left && x < right() && y >= top && y < bottom(); }
};

// Rows and buttons in form order: lines, filter, level; show log, self-test, example data.
struct FormLayout {
    std::array<FormBox, 3> row_labels;
    std::array<FormBox, 3> entries;  // also each entry's focus range for a press
    std::array<FormBox, 3> buttons;
    FormBox status;
    FormBox view;
    FormBox summary;
};

constexpr FormLayout kFormLayout = {
    {{{20, 17, 115, 22}, {20, 55, 115, 22}, {20, 93, 115, 22}}},
    {{{145, 12, 595, 32}, {145, 50, 595, 32}, {145, 88, 595, 32}}},
    {{{20, 132, 140, 34}, {170, 132, 140, 34}, {320, 132, 190, 34}}},
    {20, 174, 720, 22},
    {20, 202, 720, 310},
    {20, 520, 720, 22},
};

// The form's boxes in a window of this size; at 760x560 exactly kFormLayout.
FormLayout form_layout_for(int width, int height);
// The layout in force: kFormLayout until fit_form_to changes it.
const FormLayout& current_layout();
// Places the form's widgets for a window of this size; false when nothing had to move.
bool fit_form_to(int width, int height);
// The smallest window at which the entries keep 200 pixels of text, the view five rows and each
// button its caption, measured on the form's widgets.
void min_window_size(int& width, int& height);
