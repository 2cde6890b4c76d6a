// Standard output a pipe whose reader has gone (ringscan | head -1): the window's next echo fails
// and the window keeps running, while the console command ends by SIGPIPE as other command-line
// tools do. The child starts with SIGPIPE at its default, as from a shell (faults::Background).
#include "gui_window.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "faults/background.h"
#include "framework/platform.h"

namespace window_test {
namespace {

// The built ringscan in the background with its standard output the write end of a pipe, whose
// read end the test holds until it closes it, or that has no reader from the start.
class PipedRun {
public:
    PipedRun(const support::Launch& launch, bool with_reader) {
        int fds[2];
        if (pipe2(fds, O_CLOEXEC) != 0) return;
        reader_ = fds[0];
        if (!with_reader) close_reader();
        started_ = child_.start(launch, fds[1]);
        close(fds[1]);
    }
    ~PipedRun() { close_reader(); }
    PipedRun(const PipedRun&) = delete;
    PipedRun& operator=(const PipedRun&) = delete;

    bool started() const { return started_; }
    // What the child has written so far, without waiting for more.
    std::string drain() {
        std::string out;
        char buf[4096];
        fcntl(reader_, F_SETFL, fcntl(reader_, F_GETFL) | O_NONBLOCK);
        for (ssize_t n; (n = read(reader_, buf, sizeof buf)) > 0;) out.append(buf, size_t(n));
        return out;
    }
    void close_reader() {
        if (reader_ >= 0) close(reader_);
        reader_ = -1;
    }
    bool running() { return child_.running(); }
    // The exit status, or 128 + the signal that ended it.
    int finish() { return child_.finish(30); }

private:
    faults::Background child_;
    int reader_ = -1;
    bool started_ = false;
};

class BrokenPipe : public GuiWindow {
protected:
    // Whether the status label shows `text` and `blank_after` blank pixels after it, polled until
    // the child ends.
    bool status_shows_in(PipedRun& run, Window win, const std::string& text, int blank_after = 60) {
        std::string err;
        return wait_until([&] {
                   RgbImage img;
                   if (!run.running()) return true;
                   return support::read_rgb(dpy, win, 0, 0, kWidth, kHeight, img, err) &&
                          shows_text(dpy, img, 22, status_base(), text, blank_after, err);
               }) &&
               run.running();
    }
};

TEST_F(BrokenPipe, TheWindowOutlivesItsConsoleReader) {
    PipedRun run(gui_launch({}, dmesg_dir(), {}), true);
    ASSERT_TRUE(run.started());
    Window win = 0;
    ASSERT_TRUE(wait_until([&] {
        win = find_window(dpy, kTitle);
        return win != 0 || !run.running();
    }));
    ASSERT_NE(win, 0u);
    ASSERT_TRUE(status_shows_in(run, win, "mock data (launch)"));
    EXPECT_EQ(run.drain(), mock_echo());
    run.close_reader();  // like head -1 after its line

    ASSERT_TRUE(xdotool({"mousemove", "--window", std::to_string(win), "415", "149", "click",
                         "1"}));  // "Show example data": its echo meets the closed pipe
    EXPECT_TRUE(status_shows_in(run, win, "mock data (rows ", 0))
        << "the window did not answer the click";
    EXPECT_TRUE(run.running()) << "ended with status " << run.finish();
    send_delete(dpy, win);
    EXPECT_EQ(run.finish(), 0);
}

TEST_F(BrokenPipe, TheConsoleCommandEndsBySigpipe) {
    support::Launch launch;
    launch.args = {"--logic", "mock"};
    launch.unset_env = {"DISPLAY"};
    PipedRun run(launch, false);
    ASSERT_TRUE(run.started());
    EXPECT_EQ(run.finish(), 128 + SIGPIPE);
}

// The window's dmesg runs through the shell: it must still end by SIGPIPE like any command.
TEST(BrokenPipeSetting, CommandsStartedAfterwardsKeepTheDefault) {
    bk_survive_broken_pipe();
    struct sigaction now = {};
    ASSERT_EQ(sigaction(SIGPIPE, nullptr, &now), 0);
    EXPECT_NE(now.sa_handler, SIG_DFL);
    EXPECT_NE(now.sa_handler, SIG_IGN);
    std::FILE* p = popen("grep SigIgn /proc/self/status", "r");
    ASSERT_NE(p, nullptr);
    unsigned long long ignored = ~0ULL;
    EXPECT_EQ(std::fscanf(p, "SigIgn: %llx", &ignored), 1);
    pclose(p);
    EXPECT_EQ(ignored >> (SIGPIPE - 1) & 1, 0u) << std::hex << ignored;
}

}  // namespace
}  // namespace window_test
