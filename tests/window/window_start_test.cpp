// `--window` with the console's options: the entries filled as typed, the source and the level
// rule passed on to "Show log" (its echo and the view, read back through PRIMARY after Ctrl+A,
// equal the console command's output for the same arguments), and the options the window cannot
// use refused by name before any window opens.
#include "gui_window.h"
#include "view_text.h"

#include <sys/stat.h>

#include <string>
#include <vector>

#include "app/window/headless_actions.h"
#include "tests/support/journal_files.h"

namespace window_test {
namespace {

// Runs the built program with `--window` and tables of further options, then checks its exit
// status, output and view. Rows meant to be refused run to their end through run_process, with
// their error text compared whole. Rows meant to start get a Session, whose ready() has to come
// first because it finds the window that the later clicks and the close are sent to. What the view
// must show is not written out here: a console run over the same log supplies it, so both roads
// are held to the same text.
struct Refusal {
    std::vector<std::string> args;
    const char* err;
};

// Both orders of the two options are tried, and `--color=auto` must be named without its value. A
// bad value is quoted back instead: `--since soon` gives "cannot read time soon".
TEST_F(GuiWindow, OptionsTheWindowCannotUseAreRefusedByName) {
    const Refusal cases[] = {
        {{"--window", "--json"}, "ringscan: --json cannot be used with --window\n"},
        {{"--json", "--window"}, "ringscan: --json cannot be used with --window\n"},
        {{"--window", "--color", "never"}, "ringscan: --color cannot be used with --window\n"},
        {{"--window", "--color=auto"}, "ringscan: --color cannot be used with --window\n"},
        {{"--window", "--selftest"}, "ringscan: --selftest cannot be used with --window\n"},
        {{"--window", "--list-boots"}, "ringscan: --list-boots cannot be used with --window\n"},
        {{"--window", "--prio", "rumour"}, "ringscan: unknown prio source rumour\n"},
        {{"--window", "--since", "soon"}, "ringscan: cannot read time soon\n"},
        {{"--until", "-2 h", "--window"}, "ringscan: cannot read time -2 h\n"},
        {{"--window", "-n"}, "ringscan: unknown option -n\n"},
        {{"--window", "extra"}, "ringscan: unknown option extra\n"},
    };
    for (const Refusal& c : cases) {
        // gui_launch sets DISPLAY, so status 2 here comes from the options; a display that cannot
        // be opened ends with status 1.
        support::Launch launch = gui_launch(c.args, dmesg_dir(), {});
        support::ProcessResult r = support::run_process(launch);
        EXPECT_EQ(r.status, 2) << c.args.back();
        EXPECT_EQ(r.err, c.err) << c.args.back();
        EXPECT_EQ(r.out, "") << c.args.back();
        EXPECT_EQ(find_window(dpy, kTitle), 0u) << c.args.back();
    }
}

TEST_F(GuiWindow, WindowWithoutADisplaySaysSo) {
    support::ProcessResult r = support::run_ringscan({"--window", "-n", "3"}, dmesg_dir());
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "ringscan: cannot open display\n");
}

// Where `args` has no `-n`, `console` spells out `-n 20`, the count the window has to start with
// for the two outputs to match.
struct Start {
    const char* name;
    std::vector<std::string> args;     // after --window
    std::vector<std::string> console;  // what Show log runs, the same log read the same way
};

TEST_F(GuiWindow, WindowOptionsFillTheEntriesAndChooseTheSource) {
    const std::string file = tmp.file("kern.log");
    // Two of the three lines contain "probe", so a window that ignored `--filter probe` would show
    // the third as well.
    support::write_file(file,
                        "Dec 24 10:00:00 host kernel: [    1.000000] probe: warning: slow\n"
                        "Dec 24 10:00:01 host kernel: [    2.000000] probe: all fine\n"
                        "Dec 24 10:00:02 host kernel: [    3.000000] other: error: gone\n");
    const std::string journal_dir = tmp.file("journal");
    // The directory must exist before the journal file is written into it.
    mkdir(journal_dir.c_str(), 0700);
    ASSERT_EQ(support::write_journal(journal_dir + "/system.journal",
                                     {{support::boot_id('a'), 1798000000000000, "usb 1-1: probe",
                                       6},
                                      {support::boot_id('a'), 1798000001000000, "sda: error", 3}}),
              "");
    const Start cases[] = {
        {"journal",
         {"--journal-dir", journal_dir, "--prio", "kernel"},
         {"-n", "20", "--journal-dir", journal_dir, "--prio", "kernel"}},
        {"entries", {"-n", "3", "--level", "warn"}, {"-n", "3", "--level", "warn"}},
        {"filter as typed", {"--filter", "usb"}, {"-n", "20", "--filter", "usb"}},
        {"file and prio",
         {"--file", file, "--prio", "both", "--filter", "probe"},
         {"-n", "20", "--filter", "probe", "--file", file, "--prio", "both"}},
    };
    for (const Start& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> args = {"--window"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        Session s(dpy, args, dmesg_dir());
        ASSERT_TRUE(s.ready());
        // Nothing is clicked: with these options the window runs the log by itself. Waiting for
        // the status matters because view_text takes the first text that is not empty, whatever
        // the view holds then.
        ASSERT_TRUE(action_status_shows(s, "log: rc 0"));
        support::ProcessResult want = console(c.console, dmesg_dir());
        EXPECT_EQ(view_text(s), sanitize_display(want.out));
        ASSERT_TRUE(s.key("F5"));  // the same again, from the entries as they were filled
        const support::ProcessResult& r = s.close();
        EXPECT_EQ(r.status, 0);
        // One echo comes from the run at the start and one from F5.
        EXPECT_EQ(r.out, want.out + want.out);
    }
}

TEST_F(GuiWindow, WindowAloneStartsAsTheWindowDoes) {
    Session s(dpy, {"--window"}, dmesg_dir());
    ASSERT_TRUE(s.ready());
    EXPECT_TRUE(status_shows(s, "mock data (launch)"));
    // With no further option the example lines are echoed once and no log run follows.
    EXPECT_EQ(s.close().out, mock_echo());
}

}  // namespace
}  // namespace window_test
