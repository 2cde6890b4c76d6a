// Selections too large for one property, sent the ICCCM's incremental way: the answer's property
// holds type INCR and the total size, and each time the requestor deletes the property the next
// piece goes into it, ending with a piece of length zero. Each transfer waits on its own
// requestor's events only, so one that never reads on holds up no other request; a transfer whose
// requestor's window goes away is dropped, as is one left idle for 30 seconds. The transfers share
// one copy of the text, and at most 8 run for one requestor window and 32 in all, so that a flood
// of requests nobody reads holds a bounded amount of memory.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "framework/bk_xlib.h"

// The largest text that one property carries on this display.
size_t max_selection_piece();

// A selection's text as the owner holds it, shared with the transfers that send it.
using SharedText = std::shared_ptr<const std::string>;

// At most this many transfers are open for one requestor window, and in all.
constexpr size_t kMaxTransfersPerRequestor = 8;
constexpr size_t kMaxTransfers = 32;

// Begins sending text as target type `type` into the requestor's property; false (nothing begun)
// when the requestor's window is gone or is this window, or when the limits above are reached.
bool start_incr_transfer(const XSelectionRequestEvent& req, Atom property, Atom type,
                         const SharedText& text);

// PropertyNotify and DestroyNotify of a requestor's window: the next piece, or the transfer's end.
void on_incr_event(const XEvent& ev);
