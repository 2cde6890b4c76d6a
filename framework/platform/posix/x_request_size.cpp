#include "framework/x_request_size.h"

#include <algorithm>
#include <limits>

namespace {

constexpr size_t kCoreRequestBytes = 262140;  // 65535 four-byte units
constexpr size_t kChangePropertyHeader = 24;

}  // namespace

size_t bk_max_property_bytes(Display* display) {
    // Both sizes count four-byte units. The core cap keeps one request from holding the server
    // for long, and keeps what one answer carried before big requests existed.
    long units = XExtendedMaxRequestSize(display);
    if (units <= 0) units = XMaxRequestSize(display);
    size_t bytes = std::min(size_t(units) * 4, kCoreRequestBytes);
    return bytes > kChangePropertyHeader ? bytes - kChangePropertyHeader : 0;
}
