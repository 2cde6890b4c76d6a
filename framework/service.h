// The background service of the window road: CSV samples every --interval seconds and the
// --screenshot capture two seconds after start, on one detached thread that ends the process
// itself after a screenshot or a stop signal (SIGTERM, SIGINT, SIGHUP).
#pragma once

#include "framework/bk_xlib.h"
#include "framework/csv_logger.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

extern std::atomic<int32_t> g_bk_stop;  // 1 once SIGTERM, SIGINT or SIGHUP arrived
extern int g_bk_wait[2];                // self-pipe: read end, write end; -1 while absent
extern std::mutex g_log_mu;             // guards g_logger once the service runs

// Makes the self-pipe g_bk_wait (once) and installs the handlers of the stop signals (SIGTERM,
// SIGINT, and SIGHUP where it exists), which set g_bk_stop, write a byte into it and have every
// blocking call give way from then on (bk_catch_stop). The service does this itself; a console
// command that runs until it is stopped calls it too.
void bk_catch_stop_signals();

// Stops the process as a stop signal would (after bk_catch_stop_signals), from any thread: for
// a command whose work has an end in time.
void bk_request_stop();

// The sampled values, in field order: uptime_seconds, process_count.
std::vector<std::string> bk_log_values();

// What the application tells the service: its name for the log's app column, the sampled fields
// in column order, and the function that samples them in that order.
struct BkServiceApp {
    std::string name;
    std::vector<std::string> fields;
    std::vector<std::string> (*sample)() = bk_log_values;
};

// Starts the service when --logging or --screenshot was given: opens the log, installs the stop
// handlers and starts the thread. Call after the window exists. False, with the message in err
// and nothing started, when the log cannot be opened.
[[nodiscard]] bool bk_start_common(Display* display, Window window, const BkServiceApp& app,
                                   std::string& err);

// The service thread's body; ends the process.
[[noreturn]] void bk_common_thread(Display* display, Window window);

// Writes the "shutdown" row and closes g_logger under g_log_mu; later calls write nothing.
void bk_close_logger();

// The service's timetable, apart from the clock so that it can be followed step by step.
struct BkSchedule {
    bool logging = false;
    bool screenshot_pending = false;
    double interval = 5.0;
    double next = 0.0;  // elapsed seconds at which the next sample is due
};

struct BkScheduleStep {
    bool screenshot = false;  // take the screenshot now (this ends the run)
    bool sample = false;      // write a sample row now
    double wait = 0.0;        // seconds to wait before the next step
};

// What is due at `elapsed` seconds after start; advances the sample time by the interval, or by
// 1 ms when the interval is shorter. Samples missed during a pause are dropped: one is written and
// the timetable restarts from that moment.
BkScheduleStep bk_schedule_step(BkSchedule& schedule, double elapsed);

// The wait in whole milliseconds for the pipe wait: truncated, plus one, capped to 32 bits.
int bk_wait_timeout_ms(double wait_seconds);
