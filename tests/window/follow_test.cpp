// --window --follow: lines appended to a followed file, printed by a following dmesg and given on
// standard input appear in the view (read back through PRIMARY after Ctrl+A) and are counted in
// the status label; the view stays where it was when scrolled up or selecting, keeps at most
// 10,000 lines, and "Run selftest" ends the follow.
#include "gui_window.h"
#include "view_text.h"

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "app/window/headless_actions.h"

namespace window_test {
namespace {

std::string kernel_line(int i, const char* words = "usb probe") {
    return "[" +
           std::string(i < 10     ? "    "
                       : i < 100  ? "   "
                       : i < 1000 ? "  "
                                  : " ") +
           std::to_string(i) + ".000000] " + words + " " + std::to_string(i) + "\n";
}

std::string numbered(int from, int to, const char* words = "usb probe") {
    std::string s;
    for (int i = from; i <= to; ++i) s += kernel_line(i, words);
    return s;
}

class WindowFollow : public GuiWindow {
protected:
    // The lines as the view shows them: the console's text for them, without its count line.
    std::string shown(const std::string& lines) {
        const std::string log = tmp.file("shown.log");
        support::write_file(log, lines);
        std::string out = sanitize_display(console({"-n", "20000", "--file", log}, "").out);
        return out.substr(out.find('\n') + 1);
    }
    // The console's output and the view for `args` over the file's backlog.
    std::string backlog(const std::vector<std::string>& args) {
        return sanitize_display(console(args, dmesg_dir()).out);
    }
    bool wheel_up(Session& s) {
        return xdotool(
            {"mousemove", "--window", std::to_string(s.window()), "400", "350", "click", "4"});
    }
};

TEST_F(WindowFollow, AppendedFileLinesAppearAndAreCounted) {
    const std::string log = tmp.file("kern.log");
    support::write_file(log, numbered(1, 2));
    Session s(dpy, {"--window", "--follow", "--file", log}, dmesg_dir());
    ASSERT_TRUE(s.ready());
    ASSERT_TRUE(action_status_shows(s, "log: following, 0 new"));
    ASSERT_TRUE(support::append_file(log, numbered(3, 4, "usb error")));
    ASSERT_TRUE(support::append_file(log, kernel_line(5)));
    ASSERT_TRUE(action_status_shows(s, "log: following, 3 new"));
    support::write_file(tmp.file("first.log"), numbered(1, 2));
    const std::string first = backlog({"-n", "20", "--file", tmp.file("first.log")});
    const std::string added = shown(numbered(3, 4, "usb error") + kernel_line(5));
    EXPECT_EQ(view_text(s), first + added);
    const support::ProcessResult& r = s.close();
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(sanitize_display(r.out), first + added) << "the console's echo";
}

TEST_F(WindowFollow, LinesFromAFollowingDmesg) {
    const std::string feed = tmp.file("feed");
    support::write_file(feed, "");
    support::FakeDmesg dmesg(support::FixtureText{numbered(1, 3)},
                             "exec tail -s 0.1 -n +1 -f '" + feed + "'\n");
    Session s(dpy, {"--window", "--follow"}, dmesg.path());
    ASSERT_TRUE(s.ready());
    ASSERT_TRUE(action_status_shows(s, "log: following, 0 new"));
    ASSERT_TRUE(support::append_file(feed, numbered(4, 5, "eth0 warning")));
    ASSERT_TRUE(action_status_shows(s, "log: following, 2 new"));
    std::string first = sanitize_display(console({"-n", "20"}, dmesg.path()).out);
    EXPECT_EQ(view_text(s), first + shown(numbered(4, 5, "eth0 warning")));
    EXPECT_EQ(s.close().status, 0);
}

TEST_F(WindowFollow, LinesFromStandardInput) {
    support::Launch launch = gui_launch({"--window", "--follow", "--file", "-"}, dmesg_dir(), {});
    launch.stdin_text = numbered(1, 4, "sda error");
    Session s(dpy, launch);
    ASSERT_TRUE(s.ready());
    ASSERT_TRUE(action_status_shows(s, "log: following, 0 new"));
    std::string want = "kernel log: 4 line(s) shown of 4 total\n" +
                       shown(numbered(1, 4, "sda error"));
    EXPECT_EQ(view_text(s), want);
    EXPECT_EQ(s.close().status, 0);
}

// 40 lines of a 60-line file: the count line and 40 rows of text, 17 in view.
TEST_F(WindowFollow, TheViewStaysPutWhenScrolledUpOrSelecting) {
    const std::string log = tmp.file("kern.log");
    support::write_file(log, numbered(1, 60));
    Session s(dpy, {"--window", "--follow", "--file", log, "-n", "40"}, dmesg_dir());
    ASSERT_TRUE(s.ready());
    ASSERT_TRUE(status_shows(s, "log: following, 0 new (rows 26-41 of 41)"));
    ASSERT_TRUE(wheel_up(s));
    ASSERT_TRUE(status_shows(s, "log: following, 0 new (rows 23-39 of 41)"));
    ASSERT_TRUE(support::append_file(log, numbered(61, 62)));
    EXPECT_TRUE(status_shows(s, "log: following, 2 new (rows 23-39 of 43)")) << "scrolled up";

    ASSERT_TRUE(s.key("F5"));  // at the end again: the newest line stays in view
    ASSERT_TRUE(status_shows(s, "log: following, 0 new (rows 26-41 of 41)"));
    ASSERT_TRUE(support::append_file(log, kernel_line(63)));
    EXPECT_TRUE(status_shows(s, "log: following, 1 new (rows 27-42 of 42)")) << "at the end";

    ASSERT_TRUE(s.click(400, 350));
    ASSERT_TRUE(s.key("ctrl+a"));  // a selection: the first row stays, the new line below it
    ASSERT_TRUE(support::append_file(log, kernel_line(64)));
    EXPECT_TRUE(status_shows(s, "log: following, 2 new (rows 27-43 of 43)")) << "selecting";
    EXPECT_EQ(s.close().status, 0);
}

TEST_F(WindowFollow, TheViewKeepsTheNewest10000Lines) {
    const std::string log = tmp.file("kern.log");
    support::write_file(log, numbered(1, 10));
    Session s(dpy, {"--window", "--follow", "--file", log}, dmesg_dir());
    ASSERT_TRUE(s.ready());
    ASSERT_TRUE(action_status_shows(s, "log: following, 0 new"));
    ASSERT_TRUE(support::append_file(log, numbered(11, 10060)));
    ASSERT_TRUE(action_status_shows(s, "log: following, 10050 new"));
    // The count line and ten lines shown, and 10,050 added: the oldest 61 went.
    std::vector<std::string> lines = split_lines(view_text(s));
    ASSERT_EQ(lines.size(), 10000u);
    EXPECT_EQ(lines.front() + "\n", shown(kernel_line(61)));
    EXPECT_EQ(lines.back() + "\n", shown(kernel_line(10060)));
    EXPECT_EQ(s.close().status, 0);
}

TEST_F(WindowFollow, RunSelftestEndsTheFollowUntilShowLog) {
    const std::string log = tmp.file("kern.log");
    support::write_file(log, numbered(1, 2));
    Session s(dpy, {"--window", "--follow", "--file", log}, dmesg_dir());
    ASSERT_TRUE(s.ready());
    ASSERT_TRUE(action_status_shows(s, "log: following, 0 new"));
    ASSERT_TRUE(s.click(240, 149));  // "Run selftest"
    ASSERT_TRUE(action_status_shows(s, "selftest: rc 0"));
    ASSERT_TRUE(support::append_file(log, kernel_line(3, "usb late")));
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    ASSERT_TRUE(s.key("F5"));
    ASSERT_TRUE(action_status_shows(s, "log: following, 0 new"));
    const support::ProcessResult& r = s.close();
    EXPECT_EQ(r.status, 0);
    // The late line only in the second backlog, never echoed as followed.
    const std::string late = shown(kernel_line(3, "usb late"));
    std::string out = sanitize_display(r.out);
    EXPECT_EQ(out.find(late), out.rfind(late));
}

}  // namespace
}  // namespace window_test
