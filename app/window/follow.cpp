#include "app/window/follow.h"

#include <csignal>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "app/log/follow/follow.h"
#include "app/log/follow/print.h"
#include "app/log/text.h"
#include "app/window/actions.h"
#include "app/window/headless_actions.h"
#include "app/window/place.h"
#include "app/window/state.h"
#include "app/window/window.h"
#include "framework/options.h"
#include "framework/platform.h"
#include "framework/service.h"
#include "framework/theme.h"
#include "widgets/text_view.h"

namespace {

constexpr int kMaxLines = 10000;  // the view's lines at most while following; the oldest go first
constexpr const char* kWakeAtom = "_RINGSCAN_FOLLOWED";

// What the follow thread handed over and the window has not taken yet.
struct Arrived {
    std::string text;
    std::vector<int8_t> ranks;
    bool ended = false;  // the follow ended (its source's end, a failure or a stop signal)
};

struct WindowFollow {
    FollowPlan plan;
    std::thread thread;
    std::atomic<bool> stop{false};
    std::mutex mu;
    Arrived arrived;  // under mu
    long fresh = 0;   // lines appended since "Show log"
};

WindowFollow& state() {
    static WindowFollow f;
    return f;
}

void wake_window() {
    XEvent ev{};
    ev.xclient.type = ClientMessage;
    ev.xclient.window = g_window;
    ev.xclient.message_type = XInternAtom(g_display, kWakeAtom, False);
    ev.xclient.format = 32;
    XSendEvent(g_display, g_window, False, NoEventMask, &ev);
    XFlush(g_display);
}

// On the follow thread: the line goes to standard output as the console's echo (a reader that
// went away loses it, the window does not) and to the window, woken when it had nothing waiting.
void hand_over(WindowFollow& f, const std::string& text, int rank) {
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
    bool was_empty = false;
    {
        std::lock_guard<std::mutex> lock(f.mu);
        was_empty = f.arrived.text.empty() && !f.arrived.ended;
        f.arrived.text += text;
        f.arrived.ranks.push_back(int8_t(rank));
    }
    if (was_empty) wake_window();
}

void follow_thread(WindowFollow& f) {
    FollowPrinter printer(f.plan);
    printer.stop = &f.stop;
    printer.on_line = [&f](const std::string& text, int rank) { hand_over(f, text, rank); };
    follow_source(f.plan, printer);
    log_file_close(f.plan.source.file);
    {
        std::lock_guard<std::mutex> lock(f.mu);
        f.arrived.ended = true;
    }
    wake_window();
}

// The wake bytes the stop left in the self-pipe, so that the next follow's waits wait.
void drain_wake_pipe() {
    char buf[64];
    while (g_bk_wait[0] >= 0 && bk_input_ready(g_bk_wait[0]) &&
           bk_read_some(g_bk_wait[0], buf, sizeof buf) > 0) {
    }
}

// The view's line breaks: the hard line of its last row, the one after the last break.
int view_line_breaks() { return g_view->row_line(int(g_view->rows().size()) - 1); }

std::vector<LineColour> colours_of(const std::vector<int8_t>& ranks) {
    std::vector<LineColour> colours;
    for (int8_t rank : ranks) colours.push_back(line_colour(rank));
    return colours;
}

}  // namespace

void window_follow_append(const std::string& text, const std::vector<int8_t>& ranks) {
    if (ranks.empty()) return;
    WindowFollow& f = state();
    std::string shown = sanitize_display(text);
    bool keep_place = !g_view->at_end() || g_view->has_selection();
    g_view->append_lines(shown, colours_of(ranks));
    int over = view_line_breaks() - kMaxLines;
    if (over > 0) g_view->drop_first_lines(over);
    if (!keep_place) g_view->show_end();
    f.fresh += long(ranks.size());
    set_status_words(fmt("log: following, %ld new", f.fresh));
    set_summary(shown);
}

FollowPlan& window_follow_plan() { return state().plan; }

void window_follow_start() {
    WindowFollow& f = state();
    f.stop = false;
    f.arrived = Arrived{};
    f.fresh = 0;
    f.thread = std::thread(follow_thread, std::ref(f));
}

void window_follow_stop() {
    WindowFollow& f = state();
    if (f.thread.joinable()) {
        f.stop = true;
        if (g_bk_wait[1] >= 0) bk_write_wake_byte(g_bk_wait[1]);
        f.thread.join();
        drain_wake_pipe();
    } else if (f.plan.active) {
        log_file_close(f.plan.source.file);
    }
    f.plan = FollowPlan{};
    // Without a follow nothing answers a stop signal here: it ends the window as before, unless
    // the background service took it.
    if (g_opts.logging.empty() && g_opts.screenshot.empty()) {
        std::signal(SIGTERM, SIG_DFL);
        std::signal(SIGINT, SIG_DFL);
    }
}

bool window_following() { return state().thread.joinable(); }

bool is_follow_wake(const XEvent& ev) {
    return ev.type == ClientMessage &&
           ev.xclient.message_type == XInternAtom(g_display, kWakeAtom, True);
}

bool take_followed_lines() {
    WindowFollow& f = state();
    Arrived got;
    {
        std::lock_guard<std::mutex> lock(f.mu);
        std::swap(got, f.arrived);
    }
    window_follow_append(got.text, got.ranks);
    if (got.ended && f.thread.joinable()) f.thread.join();
    draw_view_change();
    return !(got.ended && g_bk_stop);
}
