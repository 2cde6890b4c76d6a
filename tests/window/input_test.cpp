// The window driven the way a person drives it: real pointer and key input (xdotool) on the
// form, its console echo compared with what the console command prints for the same arguments and
// the same fake kernel log, and its pixels checked where they are the point (status, summary,
// focus, selection, view rows).
#include "gui_window.h"

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "app/window/headless_actions.h"
#include "app/window/events.h"
#include "faults/background.h"
#include "faults/script_dmesg.h"

namespace window_test {
namespace {

TEST(FocusRows, OnlyTheEntriesRangesMoveTheFocus) {
    // clang-format off
    struct Case { int x, y, row; };
    const Case cases[] = {{145, 43, 0}, {145, 12, 0}, {739, 30, 0}, {740, 30, -1}, {144, 30, -1},
                          {300, 44, -1}, {300, 49, -1}, {300, 50, 1}, {300, 81, 1}, {300, 88, 2},
                          {300, 119, 2}, {300, 120, -1}, {300, 11, -1}, {300, 300, -1}};
    // clang-format on
    for (const Case& c : cases) EXPECT_EQ(focus_row_at(c.x, c.y), c.row) << c.x << "," << c.y;
}

TEST_F(GuiWindow, ButtonsAndEntriesRunTheActionsLikeThePersonClicks) {
    Session s(dpy, {}, dmesg_dir());
    ASSERT_TRUE(s.ready());
    ASSERT_TRUE(s.click(415, 149));                    // "Show example data"
    EXPECT_TRUE(action_status_shows(s, "mock data"));  // " (launch)" cleared away behind it
    ASSERT_TRUE(s.click(kEntryX, kLinesY));
    ASSERT_TRUE(s.type("3"));
    ASSERT_TRUE(s.key("Return"));
    EXPECT_TRUE(action_status_shows(s, "log: rc 0"));
    ASSERT_TRUE(s.click(kEntryX, kLevelY));
    ASSERT_TRUE(s.type("Warn"));
    ASSERT_TRUE(s.key("Return"));
    EXPECT_TRUE(action_status_shows(s, "log: bad level"));
    EXPECT_TRUE(summary_shows(s, "ringscan: unknown level Warn"));
    ASSERT_TRUE(s.click(240, 149));  // "Run selftest"
    EXPECT_TRUE(action_status_shows(s, "selftest: rc 0"));
    const support::ProcessResult& r = s.close();
    EXPECT_EQ(r.status, 0);
    std::string mock = mock_echo();
    support::ProcessResult three = console({"-n", "3"}, dmesg_dir());
    support::ProcessResult self = console({"--selftest"}, dmesg_dir());
    EXPECT_EQ(r.out, mock + mock + three.out + self.out);
    EXPECT_EQ(r.err, three.err + "ringscan: unknown level Warn\n" + self.err);
}

// F5 runs "Show log" with the entries' values, from an entry, from the view and with no focus.
TEST_F(GuiWindow, F5ShowsTheLogWhereverTheFocusIs) {
    Session s(dpy, {}, dmesg_dir());
    ASSERT_TRUE(s.ready());
    ASSERT_TRUE(s.key("F5"));
    EXPECT_TRUE(action_status_shows(s, "log: rc 0"));
    ASSERT_TRUE(s.click(kEntryX, kLinesY));
    ASSERT_TRUE(s.type("2"));
    ASSERT_TRUE(s.click(415, 149));  // "Show example data"
    ASSERT_TRUE(action_status_shows(s, "mock data"));
    ASSERT_TRUE(s.click(400, 350));  // the view
    ASSERT_TRUE(s.key("F5"));
    EXPECT_TRUE(action_status_shows(s, "log: rc 0"));
    const support::ProcessResult& r = s.close();
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, mock_echo() + console({}, dmesg_dir()).out + mock_echo() +
                         console({"-n", "2"}, dmesg_dir()).out);
}

// One entry typed into, then Return there.
struct EntryCase {
    const char* name;
    int entry_y;
    std::string typed;
    std::vector<std::string> console_args;  // what the window must run; empty: refused
    std::string error;                      // the refusal's line
    std::string status;
};

TEST_F(GuiWindow, ReturnInAnEntryRunsTheLogWithItsCheckedValue) {
    const std::string bad_lines = "ringscan: GUI lines must be between 0 and 500";
    // clang-format off
    const std::vector<EntryCase> cases = {
        {"lines with surrounding blanks", kLinesY, "  7  ", {"-n", "7"}, "", "log: rc 0"},
        {"filter with inner blanks", kFilterY, "  usb  hub ", {"-n", "20", "--filter", "usb  hub"},
         "", "log: rc 0"},
        {"level warn", kLevelY, "warn", {"-n", "20", "--level", "warn"}, "", "log: rc 0"},
        {"lines not a number", kLinesY, "abc", {"-n", "0"}, "", "log: rc 0"},
        {"filter taken as an option", kFilterY, "--verbose", {"-n", "20", "--filter", "--verbose"},
         "", "log: rc 2"},
        {"lines 501", kLinesY, "501", {}, bad_lines, "log: bad lines"},
        {"lines -1", kLinesY, "-1", {}, bad_lines, "log: bad lines"},
        {"level Warn", kLevelY, "Warn", {}, "ringscan: unknown level Warn", "log: bad level"},
    };
    // clang-format on
    const std::string mock = mock_echo();
    for (const EntryCase& c : cases) {
        Session s(dpy, {}, dmesg_dir());
        ASSERT_TRUE(s.ready()) << c.name;
        ASSERT_TRUE(s.click(kEntryX, c.entry_y));
        ASSERT_TRUE(s.type(c.typed));
        ASSERT_TRUE(s.key("Return"));
        EXPECT_TRUE(action_status_shows(s, c.status)) << c.name;
        if (!c.error.empty()) {
            EXPECT_TRUE(summary_shows(s, c.error)) << c.name;
        }
        const support::ProcessResult& r = s.close();
        EXPECT_EQ(r.status, 0) << c.name;
        if (c.console_args.empty()) {
            EXPECT_EQ(r.out, mock) << c.name;
            EXPECT_EQ(r.err, c.error + "\n") << c.name;
        } else {
            support::ProcessResult want = console(c.console_args, dmesg_dir());
            EXPECT_EQ(r.out, mock + want.out) << c.name;
            EXPECT_EQ(r.err, want.err) << c.name;
        }
    }
}

TEST_F(GuiWindow, BadLinesWinOverABadLevel) {
    Session s(dpy, {}, dmesg_dir());
    ASSERT_TRUE(s.ready());
    ASSERT_TRUE(s.click(kEntryX, kLevelY));
    ASSERT_TRUE(s.type("Warn"));
    ASSERT_TRUE(s.click(kEntryX, kLinesY));
    ASSERT_TRUE(s.type("900"));
    ASSERT_TRUE(s.click(90, 149));  // "Show log"
    EXPECT_TRUE(action_status_shows(s, "log: bad lines"));
    const support::ProcessResult& r = s.close();
    EXPECT_EQ(r.err, "ringscan: GUI lines must be between 0 and 500\n");
}

// The lines entry has the focus at start, wherever the pointer is.
TEST_F(GuiWindow, KeysBeforeAnyClickReachTheLinesEntry) {
    Session s(dpy, {}, dmesg_dir());
    ASSERT_TRUE(s.ready());
    ASSERT_TRUE(xdotool({"mousemove", "--window", std::to_string(s.window()), "400", "350"}));
    ASSERT_TRUE(s.type("7"));
    ASSERT_TRUE(s.key("Return"));
    const support::ProcessResult& r = s.close();
    EXPECT_EQ(r.out, mock_echo() + console({"-n", "7"}, dmesg_dir()).out);
    EXPECT_EQ(r.err, "");
}

// The dmesg that "Show log" runs gets only the standard descriptors: neither the CSV log open for
// writing nor the stop signals' pipe.
TEST_F(GuiWindow, ShowLogsDmesgGetsOnlyTheStandardDescriptors) {
    faults::ScriptDmesg dmesg("ls -l /proc/self/fd > \"$(dirname \"$0\")/fds.txt\"\necho 'a line'");
    Session s(dpy, {"--logging", tmp.file("run.csv")}, dmesg.dir.path);
    ASSERT_TRUE(s.ready());
    ASSERT_TRUE(s.click(90, 149));  // "Show log"
    EXPECT_TRUE(action_status_shows(s, "log: rc 0"));
    s.close();
    const std::string listing = faults::read_text(dmesg.dir.file("fds.txt"));
    EXPECT_EQ(faults::listed_descriptors(listing), (std::set<int>{0, 1, 2})) << listing;
}

// Only the entry that receives the keys shows the focus outline and the cursor line.
TEST_F(GuiWindow, OneFocusedEntryAtATime) {
    auto focused = [](const RgbImage& img, int top) {
        return has_colour(img, 300, top - 2, 600, top + 3, kFocus);
    };
    auto caret = [](const RgbImage& img, int top) {
        return has_colour(img, 150, top + 4, 160, top + 28, kCaret);
    };
    Session s(dpy, {}, dmesg_dir());
    ASSERT_TRUE(s.ready());
    ASSERT_TRUE(s.click(kEntryX, kLinesY));
    EXPECT_TRUE(s.wait_pixels([&](const RgbImage& img) {
        return focused(img, 12) && caret(img, 12) && !focused(img, 50);
    }));
    ASSERT_TRUE(s.click(kEntryX, kFilterY));
    EXPECT_TRUE(s.wait_pixels([&](const RgbImage& img) {
        return focused(img, 50) && caret(img, 50) && !focused(img, 12) && !caret(img, 12);
    }));
    // The lines entry's bottom edge lies outside the focus ranges: the filter keeps the focus.
    ASSERT_TRUE(s.click(kEntryX, 44));
    ASSERT_TRUE(s.type("hub"));
    ASSERT_TRUE(s.key("Return"));
    EXPECT_TRUE(action_status_shows(s, "log: rc 0"));
    RgbImage img;
    ASSERT_TRUE(s.settled(img));
    EXPECT_TRUE(focused(img, 50));
    EXPECT_FALSE(focused(img, 12));
    EXPECT_FALSE(caret(img, 12));
    const support::ProcessResult& r = s.close();
    EXPECT_EQ(r.out, mock_echo() + console({"-n", "20", "--filter", "hub"}, dmesg_dir()).out);
}

// A drag with the first button selects in the entry it started in; after the release, motion no
// longer moves the selection.
TEST_F(GuiWindow, DragSelectsUntilTheRelease) {
    constexpr uint32_t kSelection = 0x3264A6;  // the plain look's selection colour
    auto selection_right = [](const RgbImage& img) {
        int right = -1;
        for (int x = 145; x < 740; ++x)
            if (img.pixel(x, 66) == kSelection) right = x;
        return right;
    };
    Session s(dpy, {}, dmesg_dir());
    ASSERT_TRUE(s.ready());
    ASSERT_TRUE(s.click(kEntryX, kFilterY));
    ASSERT_TRUE(s.type("usb hub attached"));
    const std::string w = std::to_string(s.window());
    ASSERT_TRUE(xdotool({"mousemove", "--window",  w,          "153", "66",  "mousedown",
                         "1",         "mousemove", "--window", w,     "200", "66",
                         "mousemove", "--window",  w,          "213", "66",  "mouseup",
                         "1",         "mousemove", "--window", w,     "600", "66"}));
    RgbImage img;
    EXPECT_TRUE(s.wait_pixels([&](const RgbImage& i) { return selection_right(i) > 200; }));
    ASSERT_TRUE(s.settled(img));
    EXPECT_GT(selection_right(img), 200);
    EXPECT_LT(selection_right(img), 230);  // ten bytes of six pixels from 153, not out to 600
    EXPECT_EQ(s.close().status, 0);
}

TEST_F(GuiWindow, LogLinesAreSanitizedAndTheSummaryCut) {
    const std::string tail(140, 'z');
    set_log(
        "[    1.000000] carriage return here\r and a CR LF end\r\n"
        "[    2.000000] caf\xc3\xa9 and \xe2\x82\xac sign\n"
        "[    3.000000] long " +
        tail + "\n");
    Session s(dpy, {}, dmesg_dir());
    ASSERT_TRUE(s.ready());
    ASSERT_TRUE(s.click(90, 149));  // "Show log"
    EXPECT_TRUE(action_status_shows(s, "log: rc 0"));
    support::ProcessResult want = console({"-n", "20"}, dmesg_dir());
    std::vector<std::string> rows = split_lines(sanitize_display(want.out));
    ASSERT_GE(rows.size(), 4u);
    ASSERT_NE(rows[1].find("here\\x0d and"), std::string::npos);  // as the console writes it
    ASSERT_EQ(rows[1].find("end\\x0d"), std::string::npos);       // the CR of CR LF ends the line
    ASSERT_NE(rows[2].find("caf\xc3\xa9 and \xe2\x82\xac sign"), std::string::npos);
    for (int i = 1; i <= 2; ++i) {
        std::string why;
        EXPECT_TRUE(s.wait_pixels([&](const RgbImage& img) {
            return shows_text(dpy, img, 26, view_baseline(dpy, i), rows[size_t(i)], 12, why);
        })) << why;
    }
    std::string summary = summary_of(want.out);
    ASSERT_EQ(summary.size(), 110u);
    EXPECT_EQ(summary, rows[3].substr(0, 110));
    // Too wide for the label: 99 characters of 7 pixels and "..." fill its 716 inner pixels.
    EXPECT_TRUE(summary_shows(s, summary.substr(0, 99) + "..."));
    const support::ProcessResult& r = s.close();
    EXPECT_EQ(r.out, mock_echo() + want.out);
}

size_t sample_rows(const std::string& csv_path) {
    std::ifstream f(csv_path);
    size_t n = 0;
    for (std::string line; std::getline(f, line);)
        if (line.find(",sample,") != std::string::npos) ++n;
    return n;
}

bool file_exists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }

// A console command holds the event loop until it returns, and only that: the service thread goes
// on sampling meanwhile, and a click made in between is served once the command is done.
TEST_F(GuiWindow, SlowCommandHoldsOnlyTheEventLoop) {
    support::TempDir slow;
    const std::string started = slow.file("started"), finished = slow.file("finished");
    support::write_file(slow.file("dmesg"), "#!/bin/sh\n: > '" + started + "'\nsleep 2\ncat '" +
                                                tmp.file("log.txt") + "'\n: > '" + finished +
                                                "'\n");
    chmod(slow.file("dmesg").c_str(), 0755);
    const std::string csv = tmp.file("samples.csv");
    Session s(dpy, {"--logging", csv, "--interval", "0.2"}, slow.path);
    ASSERT_TRUE(s.ready());
    ASSERT_TRUE(s.click(90, 149));  // "Show log"
    ASSERT_TRUE(wait_until([&] { return file_exists(started); }));
    const size_t before = sample_rows(csv);
    EXPECT_TRUE(
        wait_until([&] { return sample_rows(csv) >= before + 3 || file_exists(finished); }));
    EXPECT_FALSE(file_exists(finished)) << "no samples were written while the command ran";
    ASSERT_TRUE(s.click(415, 149));  // "Show example data", queued behind the command
    EXPECT_TRUE(action_status_shows(s, "mock data"));
    const support::ProcessResult& r = s.close();
    EXPECT_EQ(r.status, 0);
    const std::string mock = mock_echo();
    support::ProcessResult log = console({"-n", "20"}, dmesg_dir());
    EXPECT_EQ(r.out, mock + log.out + mock);
    EXPECT_EQ(r.err, log.err);
}

}  // namespace
}  // namespace window_test
