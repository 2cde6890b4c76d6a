// The window's three actions and how a result is shown: the whole text in the view, a status text
// and the last line as the summary. Each action echoes its result to the console first, exactly as
// the console command prints it. The callers redraw afterwards.
#pragma once

#include <string>

#include "widgets/text_view.h"

struct Result;

// "Show log" (also Return in any entry): runs the console command with the entry values.
void show_log();
// "Run selftest": runs the console self-test.
void run_selftest();
// "Show example data": the built-in example lines with the given status text.
void show_mock(const char* status);
void show_result(const Result& result, const std::string& status);
// How the view shows a line of this rank (-1: none): its severity's colour from the theme's set
// (the plain set without one), bold for emerg, alert and crit.
LineColour line_colour(int rank);
// Puts the last non-empty line of `text` (sanitized, at most 110 bytes) into the summary label.
void set_summary(const std::string& text);
