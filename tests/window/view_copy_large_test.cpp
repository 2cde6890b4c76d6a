// A selection larger than one X request: after Ctrl+A and Ctrl+C in a view holding over a megabyte,
// xclip reads the whole text from CLIPBOARD and PRIMARY; a requestor sees the ICCCM's INCR answer
// and the text in pieces no larger than one request, ending with an empty one; and a requestor
// that stops reading, goes away or is killed mid-transfer leaves the window answering; a flood of
// requests nobody reads is refused past the limits of open transfers, in bounded memory.
#include "gui_window.h"
#include "selection_client.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include <X11/Xatom.h>

#include "app/window/headless_actions.h"

namespace window_test {
namespace {

constexpr int kLines = 500;  // the most the window's Lines entry takes
constexpr size_t kLeast = size_t(1) << 20;

// Under the sanitizers every redraw of the view lays out its whole text at a crawl (a width lookup
// allocates, and each allocation records a full stack), so a megabyte of it outlasts every wait.
#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define SANITIZED_BUILD 1
#endif
#endif
#if defined(SANITIZED_BUILD) || defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
constexpr size_t kCoreLimit = 262140 - 24;  // the core request less ChangeProperty's header

// Long kernel lines. The window shows at most 500 lines, so each line is mostly ESC bytes between
// blanks: the view shows each ESC as the four characters \x1b, in words it can wrap between. With
// `escapes` ESC bytes a line, 480 give about 2,400 bytes of view text a line (1.2 MB in all) and
// 840 about 4,200 (2.1 MB), the line still well within one 2047-byte piece.
std::string long_log(int n, int escapes) {
    std::string tail;
    for (int i = 0; i < escapes; ++i) tail += "\x1b ";
    std::string log;
    for (int i = 1; i <= n; ++i) {
        std::string t = std::to_string(i);
        log += "[" + std::string(5 - std::min<size_t>(t.size(), 5), ' ') + t +
               ".000000] tty1: raw bytes " + t + " " + tail + "\n";
    }
    return log;
}

// The pieces of an INCR transfer into `property` of `me`, read and deleted as they come, up to
// and without the closing empty one; `ended` tells whether that empty piece came.
std::vector<std::string> read_pieces(Display* dpy, Window me, Atom property, bool& ended) {
    std::vector<std::string> pieces;
    ended = false;
    while (!ended) {
        XEvent ev;
        bool came = wait_until([&] {
            return XCheckTypedWindowEvent(dpy, me, PropertyNotify, &ev) == True &&
                   ev.xproperty.atom == property && ev.xproperty.state == PropertyNewValue;
        });
        if (!came) break;
        Atom type;
        int format;
        unsigned long n = 0, after = 0;
        unsigned char* data = nullptr;
        XGetWindowProperty(dpy, me, property, 0, 1 << 20, True, AnyPropertyType, &type, &format, &n,
                           &after, &data);
        if (type == None) continue;  // the INCR answer's own property, read already
        ended = n == 0;
        if (!ended) pieces.emplace_back(reinterpret_cast<char*>(data), n);
        if (data) XFree(data);
    }
    return pieces;
}

// The top-level windows there are now.
std::set<Window> top_windows(Display* dpy) {
    Window root, parent, *children = nullptr;
    unsigned n = 0;
    std::set<Window> out;
    if (!XQueryTree(dpy, DefaultRootWindow(dpy), &root, &parent, &children, &n)) return out;
    out.insert(children, children + n);
    if (children) XFree(children);
    return out;
}

// Polls without sleeping, for at most 10 seconds: xclip reads a megabyte within milliseconds.
bool busy_wait(const std::function<bool()>& done) {
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < end)
        if (done()) return true;
    return false;
}

// The first top-level window that was not there before; 0 when none came.
Window new_window(Display* dpy, const std::set<Window>& before) {
    Window found = 0;
    busy_wait([&] {
        for (Window w : top_windows(dpy))
            if (!before.count(w)) found = w;
        return found != 0;
    });
    return found;
}

// xclip reading CLIPBOARD into /dev/null, in the background; its pid, or 0.
pid_t spawn_xclip_clipboard() {
    std::string display = "DISPLAY=" + support::shared_display_name();
    char* argv[] = {const_cast<char*>("xclip"), const_cast<char*>("-o"),
                    const_cast<char*>("-selection"), const_cast<char*>("clipboard"), nullptr};
    char* envp[] = {&display[0], nullptr};
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    int rc = posix_spawn(&pid, "/usr/bin/xclip", &files, nullptr, argv, envp);
    posix_spawn_file_actions_destroy(&files);
    return rc == 0 ? pid : 0;
}

// Starts xclip reading CLIPBOARD, holds it still the moment its window appears so that no
// property can pass unseen, lets it go on and kills it by its pid at the first property the owner
// writes into its window. True when xclip was killed before it had read everything.
bool kill_xclip_mid_transfer(Display* dpy) {
    const std::set<Window> before = top_windows(dpy);
    pid_t pid = spawn_xclip_clipboard();
    if (pid <= 0) return false;
    Window w = new_window(dpy, before);
    kill(pid, SIGSTOP);
    {
        DroppingBadWindow dropping(dpy);  // xclip may be gone already
        if (w) XSelectInput(dpy, w, PropertyChangeMask);
    }
    kill(pid, SIGCONT);
    bool written = w && busy_wait([&] {
                       XEvent ev;
                       return XCheckTypedWindowEvent(dpy, w, PropertyNotify, &ev) == True &&
                              ev.xproperty.state == PropertyNewValue;
                   });
    kill(pid, SIGKILL);
    int status = 0;
    return waitpid(pid, &status, 0) == pid && written && WIFSIGNALED(status);
}

// The resident memory of process `pid` in kB, from /proc/PID/status; -1 when unknown.
long resident_kb(long pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string key;
    long kb = -1;
    while (status >> key)
        if (key == "VmRSS:" && status >> kb) return kb;
    return -1;
}

// The process id a window gives itself in _NET_WM_PID; -1 when it gives none.
long window_pid(Display* dpy, Window w) {
    Atom type;
    int format;
    unsigned long n = 0, after = 0;
    unsigned char* data = nullptr;
    XGetWindowProperty(dpy, w, XInternAtom(dpy, "_NET_WM_PID", False), 0, 1, False, XA_CARDINAL,
                       &type, &format, &n, &after, &data);
    long pid = data && n == 1 && format == 32 ? *reinterpret_cast<long*>(data) : -1;
    if (data) XFree(data);
    return pid;
}

class ViewCopyLarge : public GuiWindow {
protected:
    std::string all;  // the view's text, as the console command prints it
    Window me = 0;
    Atom clipboard = 0, prop = 0;

    // Show log with kLines lines, then Ctrl+A and Ctrl+C in the view.
    void show_and_copy_all(Session& s, int escapes = 480) {
        set_log(long_log(kLines, escapes));
        ASSERT_TRUE(s.ready());
        ASSERT_TRUE(s.click(kEntryX, kLinesY));
        ASSERT_TRUE(s.type(std::to_string(kLines)));
        ASSERT_TRUE(s.click(90, 149));  // "Show log"
        ASSERT_TRUE(action_status_shows(s, "log: rc 0"));
        all = sanitize_display(console({"-n", std::to_string(kLines)}, dmesg_dir()).out);
        ASSERT_GT(all.size(), kLeast);
        ASSERT_TRUE(s.click(400, 350));  // the view takes the keys
        ASSERT_TRUE(s.key("ctrl+a"));
        ASSERT_TRUE(s.key("ctrl+c"));
        clipboard = XInternAtom(dpy, "CLIPBOARD", False);
        ASSERT_TRUE(wait_until([&] { return XGetSelectionOwner(dpy, clipboard) == s.window(); }));
        prop = XInternAtom(dpy, "RINGSCAN_TEST_PROPERTY", False);
        me = support::make_window(dpy, 900, 900, 10, 10);
        XSelectInput(dpy, me, PropertyChangeMask);
    }
    void SetUp() override {
        if (kSanitized) GTEST_SKIP() << "a megabyte in the view is too slow to draw here";
        GuiWindow::SetUp();
    }
    void TearDown() override {
        if (me) XDestroyWindow(dpy, me);
        GuiWindow::TearDown();
    }
    // Asks for CLIPBOARD as UTF8_STRING into `w`'s `property`; true when the answer is INCR with
    // the size.
    bool starts_incr(Window w, Atom property) {
        Reply r = convert(dpy, w, clipboard, "UTF8_STRING", property, CurrentTime);
        return r.property == property && r.type == XInternAtom(dpy, "INCR", False) &&
               r.format == 32 && r.atoms == std::vector<Atom>{Atom(all.size())};
    }
    bool starts_incr(Window w) { return starts_incr(w, prop); }
};

TEST_F(ViewCopyLarge, XclipReadsTheWholeTextFromClipboardAndPrimary) {
    Session s(dpy, {}, dmesg_dir());
    ASSERT_NO_FATAL_FAILURE(show_and_copy_all(s));
    for (const char* selection : {"clipboard", "primary"}) {
        support::ProcessResult r = xclip(selection);
        EXPECT_EQ(r.status, 0) << selection << ": " << r.err;
        EXPECT_EQ(r.out.size(), all.size()) << selection;
        EXPECT_TRUE(r.out == all) << selection;
    }
    EXPECT_EQ(s.close().status, 0) << s.wait_end().err;
}

TEST_F(ViewCopyLarge, TheTextComesInPiecesOfOneRequestEndedByAnEmptyOne) {
    Session s(dpy, {}, dmesg_dir());
    ASSERT_NO_FATAL_FAILURE(show_and_copy_all(s));
    ASSERT_TRUE(starts_incr(me));
    bool ended = false;
    std::vector<std::string> pieces = read_pieces(dpy, me, prop, ended);
    EXPECT_TRUE(ended);
    std::string joined;
    for (const std::string& p : pieces) {
        EXPECT_LE(p.size(), kCoreLimit);
        joined += p;
    }
    EXPECT_GE(pieces.size(), all.size() / kCoreLimit);
    EXPECT_TRUE(joined == all) << joined.size() << " of " << all.size() << " bytes";
    EXPECT_EQ(s.close().status, 0) << s.wait_end().err;
}

TEST_F(ViewCopyLarge, RequestorsThatStopOrGoAwayHoldUpNoOtherRequest) {
    Session s(dpy, {}, dmesg_dir());
    ASSERT_NO_FATAL_FAILURE(show_and_copy_all(s));
    // One requestor takes the first piece and never deletes it; another goes away after its
    // first piece.
    ASSERT_TRUE(starts_incr(me));
    Window gone = support::make_window(dpy, 920, 900, 10, 10);
    XSelectInput(dpy, gone, PropertyChangeMask);
    ASSERT_TRUE(starts_incr(gone));
    XEvent ev;
    EXPECT_TRUE(wait_until([&] {
        return XCheckTypedWindowEvent(dpy, gone, PropertyNotify, &ev) == True &&
               ev.xproperty.state == PropertyNewValue;
    }));
    XDestroyWindow(dpy, gone);
    XSync(dpy, False);
    support::ProcessResult r = xclip("clipboard");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(r.out == all) << r.out.size() << " of " << all.size() << " bytes";
    EXPECT_EQ(s.close().status, 0) << s.wait_end().err;
}

TEST_F(ViewCopyLarge, AnXclipKilledMidTransferLeavesTheWindowAnswering) {
    Session s(dpy, {}, dmesg_dir());
    ASSERT_NO_FATAL_FAILURE(show_and_copy_all(s));
    // An xclip that read the whole text before the kill reached it does not count: another goes.
    int attempts = 0;
    while (attempts < 5 && !kill_xclip_mid_transfer(dpy)) ++attempts;
    EXPECT_LT(attempts, 5) << "no xclip was killed mid-transfer";
    support::ProcessResult r = xclip("clipboard");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(r.out == all) << r.out.size() << " of " << all.size() << " bytes";
    EXPECT_EQ(s.close().status, 0) << s.wait_end().err;
}

// 200 conversions to different properties, none read: the first 8 of one requestor window start,
// its next ones are refused, and over more windows no more than 32 run in all; the text is held
// once, so the window's memory stays near where it was. When a requestor goes away, its
// transfers end and new requests start again.
TEST_F(ViewCopyLarge, AFloodOfUnreadRequestsIsCappedAndHeldInBoundedMemory) {
    Session s(dpy, {}, dmesg_dir());
    ASSERT_NO_FATAL_FAILURE(show_and_copy_all(s, 840));
    ASSERT_GT(all.size(), 2 * kLeast);
    const long pid = window_pid(dpy, s.window());
    ASSERT_GT(pid, 0);
    const long before_kb = resident_kb(pid);
    ASSERT_GT(before_kb, 0);
    std::vector<Window> windows = {me};
    for (int i = 1; i < 10; ++i) windows.push_back(support::make_window(dpy, 900, 900, 10, 10));
    std::vector<bool> started;
    for (int i = 0; i < 200; ++i) {
        // 20 for the first window, then the other nine in turn.
        Window w = i < 20 ? windows[0] : windows[1 + (i - 20) % 9];
        Atom property = XInternAtom(dpy, ("RINGSCAN_FLOOD_" + std::to_string(i)).c_str(), False);
        started.push_back(starts_incr(w, property));
    }
    const long after_kb = resident_kb(pid);
    for (int i = 0; i < 200; ++i) {
        // The first window's first 8; then 24 more until 32 are open; none after.
        bool expected = i < 8 || (i >= 20 && i < 44);
        EXPECT_EQ(started[size_t(i)], expected) << "request " << i;
    }
    // 200 copies of the text would be 400 MB; one copy with its pieces is a few.
    EXPECT_LT(after_kb - before_kb, 64 * 1024) << before_kb << " kB before, " << after_kb;
    XDestroyWindow(dpy, windows[1]);
    XSync(dpy, False);
    Window fresh = support::make_window(dpy, 920, 900, 10, 10);
    XSelectInput(dpy, fresh, PropertyChangeMask);
    EXPECT_TRUE(wait_until([&] { return starts_incr(fresh); }));
    XDestroyWindow(dpy, fresh);
    for (size_t i = 2; i < windows.size(); ++i) XDestroyWindow(dpy, windows[i]);
    EXPECT_EQ(s.close().status, 0) << s.wait_end().err;
}

}  // namespace
}  // namespace window_test
