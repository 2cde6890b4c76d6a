// The window used without a mouse, with real key input (xdotool): Tab reaches the lines entry,
// a count and Return run the log with it, a second Tab reaches the filter entry and Shift+Tab
// goes back; the console echo is what the console command prints for the same arguments.
#include "gui_window.h"

#include <string>

namespace window_test {
namespace {

TEST_F(GuiWindow, TabShiftTabAndReturnRunTheLogWithoutAMouse) {
    Session s(dpy, {}, dmesg_dir());
    ASSERT_TRUE(s.ready());
    ASSERT_TRUE(s.key("Tab"));
    ASSERT_TRUE(s.type("2"));
    ASSERT_TRUE(s.key("Return"));
    EXPECT_TRUE(status_shows(s, "log: rc 0"));
    ASSERT_TRUE(s.key("Tab"));
    ASSERT_TRUE(s.type("usb"));
    ASSERT_TRUE(s.key("Return"));
    ASSERT_TRUE(s.key("shift+Tab"));
    ASSERT_TRUE(s.key("BackSpace"));
    ASSERT_TRUE(s.type("3"));
    ASSERT_TRUE(s.key("Return"));
    std::string want = mock_echo() + console({"-n", "2"}, dmesg_dir()).out +
                       console({"-n", "2", "--filter", "usb"}, dmesg_dir()).out +
                       console({"-n", "3", "--filter", "usb"}, dmesg_dir()).out;
    // The keys reach the program before the close request does: it runs all three first.
    const support::ProcessResult& r = s.close();
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, want);
    EXPECT_EQ(r.err, "");
}

}  // namespace
}  // namespace window_test
