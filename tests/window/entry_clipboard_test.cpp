// The entries' clipboard as other programs meet it, with real keys and clicks (xdotool) and xclip
// as the other program: Ctrl+A offers the whole text as PRIMARY, Ctrl+C and Ctrl+X put the
// selection on CLIPBOARD, Ctrl+V pastes CLIPBOARD with its line breaks and tabs as spaces, Shift
// with the keys and a drag offer their selection as PRIMARY, and a middle click pastes PRIMARY
// where it was clicked. What an entry holds is read from the console echo of Return, which runs
// the log with it.
#include "gui_window.h"
#include "selection_client.h"
#include "xclip_owner.h"

#include <string>
#include <vector>

#include "app/window/headless_actions.h"

namespace window_test {
namespace {

// The filter entry's text origin: its left edge and the padding of 8; 7 pixels a character.
constexpr int kTextLeft = 145 + 8, kCharWidth = 7;

class EntryClipboard : public GuiWindow {
protected:
    // The echo of Return in the filter entry when it holds `filter`.
    std::string run_with(const std::string& filter) {
        std::vector<std::string> args = {"-n", "20"};
        if (!filter.empty()) args.insert(args.end(), {"--filter", filter});
        return console(args, dmesg_dir()).out;
    }
    bool primary_is(const std::string& text) {
        return wait_until([&] { return xclip("primary").out == text; });
    }
    bool clipboard_is(const std::string& text) {
        return wait_until([&] { return xclip("clipboard").out == text; });
    }
};

TEST_F(EntryClipboard, CopyCutAndPasteThroughClipboardAndPrimary) {
    Session s(dpy, {}, dmesg_dir());
    ASSERT_TRUE(s.ready());
    ASSERT_TRUE(s.click(kEntryX, kFilterY));
    ASSERT_TRUE(s.type("usb hub"));
    ASSERT_TRUE(s.key("ctrl+a"));
    EXPECT_TRUE(primary_is("usb hub")) << "Ctrl+A offers the whole text as PRIMARY";
    ASSERT_TRUE(s.key("ctrl+c"));
    EXPECT_TRUE(clipboard_is("usb hub"));
    ASSERT_TRUE(s.key("End"));
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(s.key("shift+Left"));
    EXPECT_TRUE(primary_is("hub")) << "Shift with the arrows selects";
    ASSERT_TRUE(s.key("ctrl+x"));
    EXPECT_TRUE(clipboard_is("hub"));
    ASSERT_TRUE(s.key("Return"));  // "usb " is left
    ASSERT_TRUE(s.key("ctrl+v"));  // this window's own CLIPBOARD, through the server
    ASSERT_TRUE(s.key("Return"));
    {
        // A paste in place of the selection; line breaks and tabs become spaces.
        XclipOwner other(dpy, "clipboard", "caf\xc3\xa9\nhub\tx", tmp.file("clip.txt"));
        ASSERT_TRUE(other.owns(s.window()));
        ASSERT_TRUE(s.key("ctrl+a"));
        ASSERT_TRUE(s.key("ctrl+v"));
        EXPECT_TRUE(other.served());
    }
    ASSERT_TRUE(s.key("Return"));
    ASSERT_TRUE(s.key("ctrl+a"));
    EXPECT_TRUE(primary_is("caf\xc3\xa9 hub x")) << "the pasted text, as UTF-8";
    const support::ProcessResult& r = s.close();
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out,
              mock_echo() + run_with("usb") + run_with("usb hub") + run_with("caf\xc3\xa9 hub x"));
}

TEST_F(EntryClipboard, MiddleClickPastesPrimaryWhereItClicksAndADragOffersIt) {
    Session s(dpy, {}, dmesg_dir());
    ASSERT_TRUE(s.ready());
    ASSERT_TRUE(s.click(kEntryX, kFilterY));
    ASSERT_TRUE(s.type("usb attached"));
    const std::string w = std::to_string(s.window());
    {
        XclipOwner other(dpy, "primary", "hub ", tmp.file("primary.txt"));
        ASSERT_TRUE(other.owns(s.window()));
        // After "usb ": four characters in.
        ASSERT_TRUE(xdotool({"mousemove", "--window", w, std::to_string(kTextLeft + 4 * kCharWidth),
                             std::to_string(kFilterY), "click", "2"}));
        EXPECT_TRUE(other.served());
    }
    // A drag over the first three characters offers them.
    const std::string y = std::to_string(kFilterY);
    ASSERT_TRUE(xdotool({"mousemove", "--window", w, std::to_string(kTextLeft), y, "mousedown", "1",
                         "mousemove", "--window", w, std::to_string(kTextLeft + 2 * kCharWidth), y,
                         "mousemove", "--window", w, std::to_string(kTextLeft + 3 * kCharWidth), y,
                         "mouseup", "1"}));
    EXPECT_TRUE(primary_is("usb"));
    ASSERT_TRUE(s.key("Return"));
    const support::ProcessResult& r = s.close();
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, mock_echo() + run_with("usb hub attached"));
}

// Without a mouse: the lines entry has the focus at start; Tab reaches each button, where Space
// and Return press it, and then the view, whose keys select and copy.
TEST_F(GuiWindow, TabReachesTheButtonsAndTheViewWhoseKeysWork) {
    Session s(dpy, {}, dmesg_dir());
    ASSERT_TRUE(s.ready());
    for (int i = 0; i < 4; ++i) ASSERT_TRUE(s.key("Tab"));  // filter, level, show, self-test
    ASSERT_TRUE(s.key("space"));
    EXPECT_TRUE(action_status_shows(s, "selftest: rc 0"));
    ASSERT_TRUE(s.key("Tab"));  // example data
    ASSERT_TRUE(s.key("Return"));
    EXPECT_TRUE(action_status_shows(s, "mock data"));
    ASSERT_TRUE(s.key("shift+Tab"));
    ASSERT_TRUE(s.key("shift+Tab"));  // show log
    ASSERT_TRUE(s.key("Return"));
    EXPECT_TRUE(action_status_shows(s, "log: rc 0"));
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(s.key("Tab"));  // self-test, example data, view
    ASSERT_TRUE(s.key("ctrl+a"));
    ASSERT_TRUE(s.key("ctrl+c"));
    const std::string all = sanitize_display(console({"-n", "20"}, dmesg_dir()).out);
    EXPECT_TRUE(wait_until([&] { return xclip("clipboard").out == all; }));
    ASSERT_TRUE(s.key("Tab"));  // round to the lines entry
    ASSERT_TRUE(s.type("2"));
    ASSERT_TRUE(s.key("Return"));
    const support::ProcessResult& r = s.close();
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, mock_echo() + console({"--selftest"}, dmesg_dir()).out + mock_echo() +
                         console({"-n", "20"}, dmesg_dir()).out +
                         console({"-n", "2"}, dmesg_dir()).out);
}

}  // namespace
}  // namespace window_test
