// Selections too large for one property, sent the ICCCM's incremental way: the answer's property
// holds type INCR and the total size, and each time the requestor deletes the property the next
// piece goes into it, ending with a piece of length zero. Each transfer waits on its own
// requestor's events only, so one that never reads on holds up no other request; a transfer whose
// requestor's window goes away is dropped, as is one left idle for 30 seconds.
#pragma once

#include <cstddef>
#include <string>

#include "framework/bk_xlib.h"

// The largest text that one property carries on this display.
size_t max_selection_piece();

// Begins sending text as target type `type` into the requestor's property; false (nothing begun)
// when the requestor's window is gone or is this window.
bool start_incr_transfer(const XSelectionRequestEvent& req, Atom property, Atom type,
                         const std::string& text);

// PropertyNotify and DestroyNotify of a requestor's window: the next piece, or the transfer's end.
void on_incr_event(const XEvent& ev);
