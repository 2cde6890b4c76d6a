// The window used without a mouse, with real key input (xdotool): the lines entry has the focus
// at start, a count and Return run the log with it, Tab reaches the filter entry and Shift+Tab
// goes back; the console echo is what the console command prints for the same arguments.
#include "tab_keys.h"

#include <string>

namespace window_test {
namespace {

TEST_F(GuiWindow, TabShiftTabAndReturnRunTheLogWithoutAMouse) {
    Session s(dpy, {}, dmesg_dir());
    ASSERT_TRUE(s.ready());
    expect_runs_driven_by_keys(s, dmesg_dir());
}

}  // namespace
}  // namespace window_test
