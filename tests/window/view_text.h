// The view's whole text as another program gets it: a click into the view, Ctrl+A, and PRIMARY
// read back with xclip.
#pragma once

#include "selection_client.h"
#include "window_session.h"

#include <string>

namespace window_test {

inline std::string view_text(Session& s) {
    if (!s.click(400, 350) || !s.key("ctrl+a")) return "(no input)";
    std::string got;
    wait_until([&] { return !(got = xclip("primary").out).empty(); });
    return got;
}

}  // namespace window_test
