#include "framework/service.h"

#include "framework/options.h"
#include "framework/platform.h"
#include "framework/screenshot.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <thread>

std::atomic<int32_t> g_bk_stop{0};
int g_bk_wait[2] = {-1, -1};
std::mutex g_log_mu;

// The signal handler stores to g_bk_stop, which is only safe when no lock hides behind it.
static_assert(std::atomic<int32_t>::is_always_lock_free, "g_bk_stop must be lock-free");

namespace {

const double kScreenshotAfter = 2.0;  // seconds: long enough for the window to settle
const double kIdleWait = 3600.0;
// Seconds between two samples at the least: a tinier --interval would add nothing to the sample
// time (elapsed + 1e-20 is elapsed) and turn the thread into a busy loop of rows.
const double kMinSampleGap = 0.001;

// The application as bk_start_common was told it; set before the thread starts.
BkServiceApp g_app;

void on_stop_signal(int) {
    g_bk_stop = 1;
    if (g_bk_wait[1] >= 0) bk_write_wake_byte(g_bk_wait[1]);
    bk_interrupt_blocking_calls();
}

bool open_log(std::string& err) {
    if (!g_logger.open(g_opts.logging, g_app.name, g_app.fields, err)) return false;
    std::atexit(bk_close_logger);
    return true;
}

void write_sample() {
    std::lock_guard<std::mutex> lock(g_log_mu);
    const std::vector<std::string> values = g_app.sample();
    if (!g_logger.closed()) g_logger.log(values, "sample");
}

// Ends the whole process at once: no exit handlers, so the log is closed here first.
[[noreturn]] void finish(int status) {
    bk_close_logger();
    std::_Exit(status);
}

[[noreturn]] void take_screenshot(Display* display, Window window) {
    std::string err;
    XLockDisplay(display);
    const bool ok = bk_screenshot_window(display, window, 0, 0, g_opts.screenshot, err);
    XUnlockDisplay(display);
    if (!ok) {
        std::fprintf(stderr, "error: %s\n", err.c_str());
        finish(1);
    }
    if (g_opts.verbosity >= 0)
        std::fprintf(stderr, "%s\n", ("screenshot written to " + g_opts.screenshot).c_str());
    finish(0);
}

// Sleeps until the wait has passed or a stop signal wrote to the self-pipe.
void wait_for(double seconds) {
    const int ms = bk_wait_timeout_ms(seconds);
    if (g_bk_wait[0] >= 0) bk_wait_readable(g_bk_wait[0], ms);
    else std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

double seconds_since(std::chrono::steady_clock::time_point start) {
    using namespace std::chrono;
    return double(duration_cast<milliseconds>(steady_clock::now() - start).count()) / 1000.0;
}

}  // namespace

BkScheduleStep bk_schedule_step(BkSchedule& s, double elapsed) {
    BkScheduleStep step;
    if (s.screenshot_pending && elapsed >= kScreenshotAfter) {
        step.screenshot = true;
        return step;
    }
    if (s.logging && elapsed >= s.next) {
        const double gap = std::max(s.interval, kMinSampleGap);
        step.sample = true;
        s.next += gap;
        if (elapsed >= s.next) s.next = elapsed + gap;
    }
    if (s.screenshot_pending)
        step.wait = (s.logging && s.next < kScreenshotAfter ? s.next : kScreenshotAfter) - elapsed;
    else step.wait = s.logging ? s.next - elapsed : kIdleWait;
    return step;
}

int bk_wait_timeout_ms(double wait_seconds) {
    if (wait_seconds > 2147483.0) return INT_MAX;
    return int(wait_seconds * 1000.0) + 1;
}

std::vector<std::string> bk_log_values() {
    char uptime[64];
    std::snprintf(uptime, sizeof uptime, "%.0f", bk_read_uptime());
    return {uptime, std::to_string(bk_count_processes())};
}

void bk_close_logger() {
    std::lock_guard<std::mutex> lock(g_log_mu);
    g_logger.close();
}

void bk_common_thread(Display* display, Window window) {
    const auto start = std::chrono::steady_clock::now();
    BkSchedule schedule;
    schedule.logging = !g_opts.logging.empty();
    schedule.screenshot_pending = !g_opts.screenshot.empty();
    schedule.interval = g_opts.interval;
    if (schedule.logging) {
        write_sample();
        schedule.next = schedule.interval;
    }
    for (;;) {
        if (g_bk_stop) finish(0);
        const BkScheduleStep step = bk_schedule_step(schedule, seconds_since(start));
        if (step.screenshot) take_screenshot(display, window);
        if (step.sample) write_sample();
        if (step.wait > 0) wait_for(step.wait);
    }
}

void bk_catch_stop_signals() {
    int fds[2];
    if (g_bk_wait[0] < 0 && bk_make_pipe(fds)) {
        g_bk_wait[0] = fds[0];
        g_bk_wait[1] = fds[1];
    }
    bk_catch_stop(on_stop_signal);
}

void bk_request_stop() { on_stop_signal(0); }

bool bk_start_common(Display* display, Window window, const BkServiceApp& app, std::string& err) {
    if (g_opts.logging.empty() && g_opts.screenshot.empty()) return true;
    g_app = app;
    if (!g_opts.logging.empty() && !open_log(err)) return false;
    bk_catch_stop_signals();
    std::thread(bk_common_thread, display, window).detach();
    return true;
}
