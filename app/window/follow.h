// Following in the window (--window --follow): after "Show log" a thread follows the source as
// the console's --follow does, from the same plan, and hands each new line that passed the
// filters to the window, which it wakes with a ClientMessage on the X connection; the event
// loop then appends the lines to the view. The window's thread is the only one that touches
// the widgets.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "framework/bk_xlib.h"

struct FollowPlan;

// The plan "Show log" fills when the window follows; read by window_follow_start.
FollowPlan& window_follow_plan();

// Starts following the plan's open source; the view's lines are counted from here.
void window_follow_start();
// Ends a follow under way (or closes a plan's source that was never followed); nothing else.
void window_follow_stop();
bool window_following();

// Appends followed lines (each ending with a line break, `ranks` one for each) to the view as a
// follow does: the oldest go beyond 10,000 lines, the newest stays in view unless the view was
// scrolled up or holds a selection, and the status label counts them. The caller redraws.
void window_follow_append(const std::string& text, const std::vector<int8_t>& ranks);

// The ClientMessage that tells the window lines arrived.
bool is_follow_wake(const XEvent& ev);
// Appends the lines that arrived to the view, keeps its place or its newest line in view and
// counts them in the status label; false when a stop signal ended the follow and with it the
// window.
bool take_followed_lines();
