// The Windows backend sets a property of any size in one call.
#include "framework/x_request_size.h"

#include <limits>

size_t bk_max_property_bytes(Display*) { return std::numeric_limits<size_t>::max(); }
