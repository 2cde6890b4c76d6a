// How many bytes of data one X request may carry, for owners that must split a large selection.
#pragma once

#include <cstddef>

#include "framework/bk_xlib.h"

// The largest data a single XChangeProperty may carry: the server's largest request (its
// BIG-REQUESTS size where offered, else the core one), at most the core protocol's 262140 bytes,
// less the request's 24-byte header. On Windows the backend keeps properties in memory without a
// limit, so this is the largest size_t there.
size_t bk_max_property_bytes(Display* display);
