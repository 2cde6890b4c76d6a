// The view's selection as other programs meet it: a drag or Shift with the keys offers it as
// PRIMARY and Ctrl+C puts it on CLIPBOARD, read back with xclip (Debian's) as a middle click or a
// paste would; the owner's answers to TARGETS, UTF8_STRING, STRING, other targets, an obsolete
// requestor and a request older than the ownership; and the selection given up when another
// client takes it.
#include "gui_window.h"
#include "selection_client.h"

#include <string>
#include <vector>

#include "app/window/headless_actions.h"

namespace window_test {
namespace {

constexpr uint32_t kSelection = 0x3264A6;  // the plain look's selection colour

// The fake log's last line carries an ESC and a CR byte, which the view shows as the console
// writes them, as the four characters \x1b and \x0d.
const std::string kEscLine = "[    0.600000] usb 2-1: error: bad \x1b[31m\r descriptor\n";

class ViewSelect : public GuiWindow {
protected:
    std::vector<std::string> rows;  // the view's lines after Show log

    // Show log, and a drag with the first button over the whole of the bottom line.
    void show_and_drag_bottom(Session& s) {
        set_log(kLog + kEscLine);
        ASSERT_TRUE(s.ready());
        ASSERT_TRUE(s.click(90, 149));  // "Show log"
        ASSERT_TRUE(action_status_shows(s, "log: rc 0"));
        rows = split_lines(sanitize_display(console({"-n", "20"}, dmesg_dir()).out));
        ASSERT_EQ(rows.size(), 7u);
        int y = view_baseline(dpy, 6) - 4;  // the middle of the bottom line's glyphs
        const std::string w = std::to_string(s.window()), ys = std::to_string(y);
        ASSERT_TRUE(xdotool({"mousemove", "--window", w, "24", ys, "mousedown", "1", "mousemove",
                             "--window", w, "400", ys, "mousemove", "--window", w, "738", ys,
                             "mouseup", "1"}));
        ASSERT_TRUE(s.wait_pixels([&](const RgbImage& img) {
            return has_colour(img, 26, y - 6, 700, y + 2, kSelection);
        }));
    }
};

TEST_F(ViewSelect, DragOffersTheBottomLineAsPrimaryAndCtrlCCopiesAll) {
    Session s(dpy, {}, dmesg_dir());
    show_and_drag_bottom(s);
    const std::string bottom = rows[6];
    EXPECT_EQ(bottom.rfind("[err] [    0.600000] usb 2-1: error: bad \\x1b[31m\\x0d descriptor", 0),
              0u)
        << bottom;
    support::ProcessResult primary = xclip("primary");
    EXPECT_EQ(primary.status, 0) << primary.err;
    EXPECT_EQ(primary.out, bottom);  // the tag and the escape's four characters, no line end

    // The keys select too: Shift+Left from the line's end, then Shift+Home to its start, then
    // Shift+Right moves the cursor while the anchor stays at the end.
    ASSERT_TRUE(s.key("End"));
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(s.key("shift+Left"));
    EXPECT_TRUE(wait_until([&] { return xclip("primary").out == "tor"; }));
    ASSERT_TRUE(s.key("shift+Home"));
    EXPECT_TRUE(wait_until([&] { return xclip("primary").out == bottom; }));
    ASSERT_TRUE(s.key("shift+Right"));
    EXPECT_TRUE(wait_until([&] { return xclip("primary").out == bottom.substr(1); }));

    const std::string all = sanitize_display(console({"-n", "20"}, dmesg_dir()).out);
    ASSERT_TRUE(s.key("ctrl+a"));
    ASSERT_TRUE(s.key("ctrl+c"));
    EXPECT_TRUE(wait_until([&] { return xclip("clipboard").out == all; }));
    EXPECT_EQ(xclip("primary").out, all);
    EXPECT_EQ(s.close().status, 0);
}

TEST_F(ViewSelect, TheOwnerAnswersAsTheIcccmAsks) {
    Session s(dpy, {}, dmesg_dir());
    show_and_drag_bottom(s);
    const Atom primary = XInternAtom(dpy, "PRIMARY", False);
    const Atom prop = XInternAtom(dpy, "RINGSCAN_TEST_PROPERTY", False);
    ASSERT_TRUE(wait_until([&] { return XGetSelectionOwner(dpy, primary) == s.window(); }));
    EXPECT_EQ(XGetSelectionOwner(dpy, XInternAtom(dpy, "CLIPBOARD", False)), Window(None));
    Window me = support::make_window(dpy, 900, 900, 10, 10);

    Reply targets = convert(dpy, me, primary, "TARGETS", prop, CurrentTime);
    ASSERT_TRUE(targets.arrived);
    EXPECT_EQ(targets.property, prop);
    EXPECT_EQ(targets.type, XInternAtom(dpy, "ATOM", False));
    EXPECT_EQ(targets.format, 32);
    EXPECT_EQ(targets.atoms, (std::vector<Atom>{XInternAtom(dpy, "TARGETS", False),
                                                XInternAtom(dpy, "UTF8_STRING", False),
                                                XInternAtom(dpy, "STRING", False)}));
    for (const char* target : {"UTF8_STRING", "STRING"}) {
        Reply text = convert(dpy, me, primary, target, prop, CurrentTime);
        EXPECT_EQ(text.property, prop) << target;
        EXPECT_EQ(text.type, XInternAtom(dpy, target, False)) << target;
        EXPECT_EQ(text.format, 8) << target;
        EXPECT_EQ(text.bytes, rows[6]) << target;
    }
    for (const char* target : {"TIMESTAMP", "text/html", "MULTIPLE"}) {
        Reply refused = convert(dpy, me, primary, target, prop, CurrentTime);
        EXPECT_TRUE(refused.arrived) << target;
        EXPECT_EQ(refused.property, Atom(None)) << target;
    }
    // An obsolete requestor names no property: the answer comes in the target's own.
    Reply obsolete = convert(dpy, me, primary, "UTF8_STRING", None, CurrentTime);
    EXPECT_EQ(obsolete.property, XInternAtom(dpy, "UTF8_STRING", False));
    EXPECT_EQ(obsolete.bytes, rows[6]);
    // A request for a time before the selection was taken is refused.
    Reply early = convert(dpy, me, primary, "UTF8_STRING", prop, 1);
    EXPECT_TRUE(early.arrived);
    EXPECT_EQ(early.property, Atom(None));

    // Another client takes PRIMARY: the window gives it up and drops its highlight.
    XSetSelectionOwner(dpy, primary, me, CurrentTime);
    XSync(dpy, False);
    EXPECT_TRUE(s.wait_pixels(
        [&](const RgbImage& img) { return !has_colour(img, 26, 202, 700, 512, kSelection); }));
    XDestroyWindow(dpy, me);
    EXPECT_EQ(s.close().status, 0);
}

}  // namespace
}  // namespace window_test
