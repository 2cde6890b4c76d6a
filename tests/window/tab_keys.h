// The window driven from the keyboard alone, the same way with or without a window manager: a
// count and Return in the lines entry, which has the focus at start; Tab to the filter entry, a
// word and Return; Shift+Tab back to the lines entry, a new count and Return.
#pragma once

#include "gui_window.h"

#include <string>

namespace window_test {

// Sends the keys with xdotool; returns what the three runs echo, as the console command prints
// it for the same arguments (empty when a key could not be sent).
inline std::string drive_entries_by_keys(Session& s, const std::string& dmesg_dir) {
    bool sent = s.type("2") && s.key("Return") && s.key("Tab") && s.type("usb") &&
                s.key("Return") && s.key("shift+Tab") && s.key("BackSpace") && s.type("3") &&
                s.key("Return");
    if (!sent) return std::string();
    return console({"-n", "2"}, dmesg_dir).out +
           console({"-n", "2", "--filter", "usb"}, dmesg_dir).out +
           console({"-n", "3", "--filter", "usb"}, dmesg_dir).out;
}

// Drives the entries by keys, closes the window and checks the echo of the three runs after the
// example data. The keys reach the program before the close request does: it runs all three.
inline void expect_runs_driven_by_keys(Session& s, const std::string& dmesg_dir) {
    std::string runs = drive_entries_by_keys(s, dmesg_dir);
    ASSERT_FALSE(runs.empty()) << "xdotool could not send the keys";
    const support::ProcessResult& r = s.close();
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, mock_echo() + runs);
    EXPECT_EQ(r.err, "");
}

}  // namespace window_test
