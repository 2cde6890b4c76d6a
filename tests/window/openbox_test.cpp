// The window under a real window manager: openbox on the test's own Xvfb, seen the way a task bar
// and a pager see windows (wmctrl), closed the way the manager closes it and with Ctrl+Q or
// Ctrl+W, full screen without decorations (also through F11, left with Escape), and used from the
// keyboard alone.
#include "support/run_process.h"
#include "tab_keys.h"
#include "wm_support.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sstream>
#include <string>
#include <vector>

namespace window_test {
namespace {

// openbox on the binary's Xvfb, started on first use and ended by its pid when the binary ends.
class Openbox {
public:
    Openbox() : pid_(fork()) {
        if (pid_ == 0) {
            prctl(PR_SET_PDEATHSIG, SIGTERM);
            setenv("DISPLAY", support::shared_display_name().c_str(), 1);
            int null_fd = open("/dev/null", O_RDWR);
            if (null_fd >= 0) {
                dup2(null_fd, 1);
                dup2(null_fd, 2);
            }
            execlp("openbox", "openbox", "--sm-disable", static_cast<char*>(nullptr));
            _exit(127);
        }
    }
    ~Openbox() {
        if (pid_ <= 0) return;
        kill(pid_, SIGTERM);
        int status = 0;
        waitpid(pid_, &status, 0);
    }
    // Whether the manager has announced itself on the root window and maps windows. A window
    // mapped while openbox is still starting may wait for the next event to be managed, so a
    // probe window of the test's own is mapped first, and another one if it stays unmapped.
    bool running(Display* dpy) {
        Property check;
        if (pid_ <= 0 || !wait_until([&] {
                return read_property(dpy, DefaultRootWindow(dpy), "_NET_SUPPORTING_WM_CHECK",
                                     check);
            }))
            return false;
        for (int attempt = 0; attempt < 10 && !ready_; ++attempt) ready_ = probe_maps(dpy);
        return ready_;
    }

private:
    static bool probe_maps(Display* dpy) {
        Window probe = XCreateSimpleWindow(dpy, DefaultRootWindow(dpy), 0, 0, 50, 50, 0, 0, 0);
        XSelectInput(dpy, probe, StructureNotifyMask);
        XMapWindow(dpy, probe);
        XEvent ev;
        bool mapped = wait_until(
            [&] { return XCheckTypedWindowEvent(dpy, probe, MapNotify, &ev) == True; }, 1);
        XDestroyWindow(dpy, probe);
        XSync(dpy, False);
        return mapped;
    }

    pid_t pid_;
    bool ready_ = false;
};

class UnderOpenbox : public GuiWindow {
protected:
    void SetUp() override {
        GuiWindow::SetUp();
        static Openbox manager;
        ASSERT_TRUE(manager.running(dpy)) << "openbox did not start (is the package installed?)";
    }
};

support::ProcessResult tool(const std::string& binary, const std::vector<std::string>& args) {
    support::Launch spec;
    spec.binary = binary;
    spec.args = args;
    spec.set_env = {{"DISPLAY", support::shared_display_name()}};
    return support::run_process(spec);
}

// wmctrl -lpx's line of the window: id, desktop, pid, class, host and title.
struct Listed {
    std::string id, desktop, pid, wm_class, host, title;
};

bool listed_window(Listed& out) {
    std::istringstream lines(tool("/usr/bin/wmctrl", {"-lpx"}).out);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream fields(line);
        fields >> out.id >> out.desktop >> out.pid >> out.wm_class >> out.host;
        std::getline(fields >> std::ws, out.title);
        if (out.title == kTitle) return true;
    }
    return false;
}

TEST_F(UnderOpenbox, WmctrlListsClassPidAndHostAndClosesTheWindow) {
    Session s(dpy, {}, dmesg_dir());
    ASSERT_TRUE(s.ready());
    Listed w;
    ASSERT_TRUE(wait_until([&] { return listed_window(w); }));
    EXPECT_EQ(w.wm_class, "ringscan.Ringscan");
    EXPECT_EQ(w.host, host_name());
    unsigned long pid = std::stoul(w.pid);
    EXPECT_EQ(parent_of(pid), getpid());  // the process this test started
    EXPECT_EQ(executable_of(pid), real_path(RINGSCAN_BINARY));
    EXPECT_EQ(tool("/usr/bin/wmctrl", {"-c", kTitle}).status, 0);
    const support::ProcessResult& r = s.wait_end();
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, mock_echo());
    EXPECT_EQ(r.err, "");
}

// The manager gives a new window the keyboard focus.
bool has_input_focus(Display* dpy, Window w) {
    return wait_until([&] {
        Window focus = 0;
        int revert = 0;
        XGetInputFocus(dpy, &focus, &revert);
        return focus == w;
    });
}

// The window's place on the screen and the manager's frame around it.
struct Placement {
    int x = 0, y = 0;
    unsigned width = 0, height = 0;
    std::vector<unsigned long> frame;  // _NET_FRAME_EXTENTS: left, right, top, bottom
};

Placement placement(Display* dpy, Window win) {
    Placement p;
    Window root = 0, child = 0;
    int x = 0, y = 0;
    unsigned border = 0, depth = 0;
    XGetGeometry(dpy, win, &root, &x, &y, &p.width, &p.height, &border, &depth);
    XTranslateCoordinates(dpy, win, root, 0, 0, &p.x, &p.y, &child);
    Property extents;
    if (read_property(dpy, win, "_NET_FRAME_EXTENTS", extents)) p.frame = extents.longs;
    return p;
}

TEST_F(UnderOpenbox, FullscreenCoversTheScreenWithoutDecorations) {
    const unsigned sw = unsigned(DisplayWidth(dpy, 0)), sh = unsigned(DisplayHeight(dpy, 0));
    Session s(dpy, {"--fullscreen"}, dmesg_dir());
    ASSERT_TRUE(s.ready());
    Placement p;
    EXPECT_TRUE(wait_until([&] {
        p = placement(dpy, s.window());
        return p.width == sw && p.height == sh && p.x == 0 && p.y == 0;
    })) << p.width
        << "x" << p.height << "+" << p.x << "+" << p.y;
    EXPECT_EQ(p.frame, (std::vector<unsigned long>{0, 0, 0, 0}));
    // Escape leaves the full screen the option asked for: the window's own size (the screen less
    // two pixels) in a frame with a title bar.
    ASSERT_TRUE(has_input_focus(dpy, s.window()));
    ASSERT_TRUE(s.key("Escape"));
    EXPECT_TRUE(wait_until([&] {
        p = placement(dpy, s.window());
        return p.width == sw - 2 && p.frame.size() == 4 && p.frame[2] > 0;
    })) << p.width
        << "x" << p.height;
    EXPECT_EQ(s.close().status, 0);

    // Without the option the manager frames the window as usual.
    Session plain(dpy, {}, dmesg_dir());
    ASSERT_TRUE(plain.ready());
    EXPECT_TRUE(wait_until([&] {
        p = placement(dpy, plain.window());
        return p.frame.size() == 4 && p.frame[2] > 0;  // a title bar
    }));
    EXPECT_EQ(p.width, 760u);
    EXPECT_EQ(p.height, 560u);
    EXPECT_EQ(plain.close().status, 0);
}

TEST_F(UnderOpenbox, TabShiftTabAndReturnRunTheLogWithoutAMouse) {
    Session s(dpy, {}, dmesg_dir());
    ASSERT_TRUE(s.ready());
    EXPECT_TRUE(has_input_focus(dpy, s.window()));
    expect_runs_driven_by_keys(s, dmesg_dir());
}

TEST_F(UnderOpenbox, CtrlQAndCtrlWCloseTheWindowAsTheManagerDoes) {
    for (const char* key : {"ctrl+q", "ctrl+w", "ctrl+shift+q"}) {
        Session s(dpy, {}, dmesg_dir());
        ASSERT_TRUE(s.ready()) << key;
        ASSERT_TRUE(has_input_focus(dpy, s.window())) << key;
        ASSERT_TRUE(s.key(key)) << key;
        const support::ProcessResult& r = s.wait_end();
        EXPECT_EQ(r.status, 0) << key;
        EXPECT_EQ(r.out, mock_echo()) << key;
        EXPECT_EQ(r.err, "") << key;
    }
}

TEST_F(UnderOpenbox, F11TogglesFullScreenAndEscapeLeavesIt) {
    const unsigned sw = unsigned(DisplayWidth(dpy, 0)), sh = unsigned(DisplayHeight(dpy, 0));
    Session s(dpy, {}, dmesg_dir());
    ASSERT_TRUE(s.ready());
    ASSERT_TRUE(has_input_focus(dpy, s.window()));
    auto full = [&] {
        Placement p = placement(dpy, s.window());
        return p.width == sw && p.height == sh && p.x == 0 && p.y == 0;
    };
    auto framed = [&] {
        Placement p = placement(dpy, s.window());
        return p.width == 760u && p.height == 560u && p.frame.size() == 4 && p.frame[2] > 0;
    };
    ASSERT_TRUE(wait_until(framed));
    // Escape outside full screen changes nothing.
    ASSERT_TRUE(s.key("Escape"));
    ASSERT_TRUE(s.key("F11"));
    EXPECT_TRUE(wait_until(full)) << "F11 makes the window full screen";
    ASSERT_TRUE(s.key("F11"));
    EXPECT_TRUE(wait_until(framed)) << "F11 again leaves full screen";
    ASSERT_TRUE(s.key("F11"));
    EXPECT_TRUE(wait_until(full));
    ASSERT_TRUE(s.key("Escape"));
    EXPECT_TRUE(wait_until(framed)) << "Escape leaves full screen";
    const support::ProcessResult& r = s.close();
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, mock_echo());
}

}  // namespace
}  // namespace window_test
