// The service thread: its timetable step by step, and real runs in a forked child process (the
// service ends its process, so it cannot run inside the test binary itself).
#include "tests/support/xvfb.h"

#include "framework/options.h"
#include "framework/platform.h"
#include "framework/service.h"
#include "tests/services/temp_dir.h"
#include "tests/support/png_read.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <functional>
#include <thread>

namespace {

// --- the timetable ------------------------------------------------------------------------------

struct Timeline {
    std::vector<double> samples;  // elapsed seconds of each sample row
    double screenshot = -1.0;     // elapsed seconds of the capture, -1 when none came
};

// Follows the service loop on a simulated clock that advances by each wait (and a millisecond
// of work), from the thread's start to the screenshot or `until`.
Timeline simulate(bool logging, bool screenshot, double interval, double until) {
    BkSchedule s;
    s.logging = logging;
    s.screenshot_pending = screenshot;
    s.interval = interval;
    Timeline t;
    if (logging) {
        t.samples.push_back(0.0);
        s.next = interval;
    }
    for (double now = 0.0; now <= until; now += 0.001) {
        const BkScheduleStep step = bk_schedule_step(s, now);
        if (step.screenshot) {
            t.screenshot = now;
            break;
        }
        if (step.sample) t.samples.push_back(now);
        if (step.wait > 0) now += step.wait;
    }
    return t;
}

std::vector<long> rounded(const std::vector<double>& v, double unit) {
    std::vector<long> out;
    for (double x : v) out.push_back(std::lround(x / unit));
    return out;
}

TEST(ServiceSchedule, SamplesAndScreenshotFollowTheInterval) {
    struct Case {
        const char* name;
        bool logging, screenshot;
        double interval;
        std::vector<long> samples_in_tenths;
        long screenshot_in_tenths;  // -1: none
    };
    const Case cases[] = {
        {"interval 0.5 with screenshot", true, true, 0.5, {0, 5, 10, 15}, 20},
        {"default interval with screenshot", true, true, 5.0, {0}, 20},
        {"screenshot only", false, true, 5.0, {}, 20},
        {"logging only", true, false, 5.0, {0, 50, 100}, -1},
        {"logging only, interval 2.5", true, false, 2.5, {0, 25, 50, 75, 100}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Timeline t = simulate(c.logging, c.screenshot, c.interval, 11.0);
        EXPECT_EQ(rounded(t.samples, 0.1), c.samples_in_tenths);
        EXPECT_EQ(t.screenshot < 0 ? -1 : std::lround(t.screenshot * 10), c.screenshot_in_tenths);
    }
}

TEST(ServiceSchedule, PauseDropsMissedSamplesAndRestartsTheTimetable) {
    BkSchedule s;
    s.logging = true;
    s.interval = 0.5;
    s.next = 0.5;
    BkScheduleStep step = bk_schedule_step(s, 5.2);  // woke long after 0.5, 1.0, ... 5.0
    EXPECT_TRUE(step.sample);
    EXPECT_DOUBLE_EQ(s.next, 5.7);
    EXPECT_NEAR(step.wait, 0.5, 1e-9);
    step = bk_schedule_step(s, 5.3);
    EXPECT_FALSE(step.sample);
    step = bk_schedule_step(s, 5.7);
    EXPECT_TRUE(step.sample);
    EXPECT_DOUBLE_EQ(s.next, 6.2);
}

// An interval below a millisecond would add nothing to the sample time and spin; the sample
// after it is due a millisecond later at the earliest.
TEST(ServiceSchedule, SamplesAreAtLeastOneMillisecondApart) {
    const std::pair<double, double> interval_and_gap[] = {
        {1e-20, 0.001}, {1e-300, 0.001}, {0.0004, 0.001}, {0.001, 0.001}, {0.0025, 0.0025},
    };
    for (const auto& c : interval_and_gap) {
        SCOPED_TRACE(c.first);
        BkSchedule s;
        s.logging = true;
        s.interval = c.first;
        s.next = 5.0;
        BkScheduleStep step = bk_schedule_step(s, 5.0);
        EXPECT_TRUE(step.sample);
        EXPECT_NEAR(step.wait, c.second, 1e-9);
        EXPECT_FALSE(bk_schedule_step(s, 5.0).sample);
        EXPECT_FALSE(bk_schedule_step(s, 5.0 + c.second * 0.99).sample);
        EXPECT_TRUE(bk_schedule_step(s, 5.0 + c.second).sample);
    }
}

TEST(ServiceSchedule, NothingToDoWaitsAnHour) {
    BkSchedule s;
    const BkScheduleStep step = bk_schedule_step(s, 12.0);
    EXPECT_FALSE(step.sample || step.screenshot);
    EXPECT_EQ(step.wait, 3600.0);
}

TEST(ServiceSchedule, WaitInMillisecondsIsTruncatedPlusOneAndCapped) {
    // clang-format off
    const std::pair<double, int> cases[] = {
        {0.0004, 1}, {0.5, 501}, {1.9999, 2000}, {3600.0, 3600001},
        {2147483.0, 2147483001}, {2147483.5, INT_MAX}, {1e12, INT_MAX},
    };
    // clang-format on
    for (const auto& c : cases) EXPECT_EQ(bk_wait_timeout_ms(c.first), c.second) << c.first;
}

TEST(ServiceValues, UptimeAndProcessCountFromProc) {
    double uptime = 0;
    std::FILE* fp = std::fopen("/proc/uptime", "r");
    ASSERT_NE(fp, nullptr);
    ASSERT_EQ(std::fscanf(fp, "%lf", &uptime), 1);
    std::fclose(fp);
    const std::vector<std::string> values = bk_log_values();
    ASSERT_EQ(values.size(), 2u);
    EXPECT_EQ(values[0].find_first_not_of("0123456789"), std::string::npos) << values[0];
    EXPECT_NEAR(std::stod(values[0]), uptime, 5.0);
    EXPECT_EQ(values[1].find_first_not_of("0123456789"), std::string::npos) << values[1];
    EXPECT_GT(std::stoul(values[1]), 0u);  // at least this test process
}

// --- real runs in a child process ---------------------------------------------------------------

struct ChildRun {
    int status = -1;  // exit status, or 128 + signal
    std::string err;  // what the child wrote on standard error
};

// Forks; the child sends standard error to a file, runs body (which starts the service) and then
// waits for the service to end it. alarm() ends a child that hangs.
class ServiceChild {
public:
    explicit ServiceChild(const std::string& err_path) : err_path_(err_path) {}

    bool start(const std::function<void()>& body) {
        pid_ = fork();
        if (pid_ != 0) return pid_ > 0;
        std::FILE* err = std::freopen(err_path_.c_str(), "w", stderr);
        if (!err) _exit(120);
        std::setvbuf(stderr, nullptr, _IONBF, 0);
        alarm(30);
        body();
        for (;;) pause();
    }
    void signal(int sig) const { kill(pid_, sig); }
    ChildRun wait() {
        ChildRun run;
        int status = 0;
        if (waitpid(pid_, &status, 0) == pid_)
            run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        pid_ = -1;
        run.err = read_file_bytes(err_path_);
        return run;
    }
    ~ServiceChild() {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }

private:
    std::string err_path_;
    pid_t pid_ = -1;
};

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::string line;
    for (char c : text) {
        if (c != '\n') {
            line += c;
            continue;
        }
        lines.push_back(line);
        line.clear();
    }
    return lines;
}

size_t rows_with(const std::vector<std::string>& lines, const std::string& event) {
    size_t n = 0;
    for (const std::string& l : lines)
        if (l.find(",ringscan," + event) == 20) ++n;
    return n;
}

// Waits (without a deadline of its own: the child's alarm bounds it) for the first sample row.
void wait_for_sample(const std::string& path) {
    for (int i = 0; i < 3000; ++i) {
        if (rows_with(lines_of(read_file_bytes(path)), "sample") > 0) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

const std::string kHeader = "timestamp,app,event,uptime_seconds,process_count";

// The application as ringscan's window road presents itself to the service.
const BkServiceApp kApp{"ringscan", {"uptime_seconds", "process_count"}, bk_log_values};

// Starts the service in a child; a refused start ends the child as it ends ringscan: the message
// on standard error and status 2.
void start_or_exit(Display* display, Window window, const BkServiceApp& app = kApp) {
    std::string err;
    if (bk_start_common(display, window, app, err)) return;
    std::fprintf(stderr, "error: %s\n", err.c_str());
    _exit(2);
}

void expect_log_ends_with_one_shutdown(const std::string& path, size_t samples_at_least) {
    const std::vector<std::string> lines = lines_of(read_file_bytes(path));
    ASSERT_GE(lines.size(), 2u + samples_at_least);
    EXPECT_EQ(lines.front(), kHeader);
    EXPECT_GE(rows_with(lines, "sample"), samples_at_least);
    EXPECT_EQ(rows_with(lines, "shutdown"), 1u);
    EXPECT_EQ(lines.back().substr(20), ",ringscan,shutdown,,");
}

class ServiceRun : public ::testing::Test {
protected:
    TempDir dir;
    ServiceChild child{dir / "stderr.txt"};
};

// A storm of stop signals fills the self-pipe; the handler's write must then neither block (the
// child's alarm would end it with SIGALRM) nor change the errno of the code it interrupted.
TEST_F(ServiceRun, WakeBytesIntoAFullPipeNeitherBlockNorChangeErrno) {
    ASSERT_TRUE(child.start([] {
        int fds[2];
        if (!bk_make_pipe(fds)) _exit(3);
        for (int i = 0; i < 200000; ++i) {
            errno = EINTR;
            bk_write_wake_byte(fds[1]);
            if (errno != EINTR) _exit(4);
        }
        bk_wait_readable(fds[0], 30000);
        char byte = 0;
        _exit(read(fds[0], &byte, 1) == 1 && byte == 1 ? 0 : 5);
    }));
    EXPECT_EQ(child.wait().status, 0);
}

TEST_F(ServiceRun, StopSignalsEndTheRunWithAShutdownRow) {
    for (int sig : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(strsignal(sig));
        const std::string log = dir / ("signal" + std::to_string(sig) + "/run.csv");
        ServiceChild run(dir / "stderr.txt");
        ASSERT_TRUE(run.start([&] {
            g_opts.logging = log;
            start_or_exit(nullptr, 0);
        }));
        wait_for_sample(log);
        run.signal(sig);
        EXPECT_EQ(run.wait().status, 0);
        expect_log_ends_with_one_shutdown(log, 1);
    }
}

// --interval 1e-20 is accepted, and the thread then samples once a millisecond at the most
// instead of writing rows in a busy loop.
TEST_F(ServiceRun, TinyIntervalWritesAtMostOneSampleAMillisecond) {
    const std::string log = dir / "tiny.csv";
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(child.start([&] {
        g_opts.logging = log;
        g_opts.interval = 1e-20;
        start_or_exit(nullptr, 0);
    }));
    wait_for_sample(log);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    child.signal(SIGTERM);
    EXPECT_EQ(child.wait().status, 0);
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::steady_clock::now() - start)
                        .count();
    const size_t samples = rows_with(lines_of(read_file_bytes(log)), "sample");
    EXPECT_GE(samples, 2u);
    EXPECT_LE(samples, size_t(ms) + 1) << "in " << ms << " ms";
    expect_log_ends_with_one_shutdown(log, 2);
}

TEST_F(ServiceRun, NormalExitWritesExactlyOneShutdownRow) {
    const std::string log = dir / "exit.csv";
    ASSERT_TRUE(child.start([&] {
        g_opts.logging = log;
        start_or_exit(nullptr, 0);
        wait_for_sample(log);
        std::exit(0);
    }));
    EXPECT_EQ(child.wait().status, 0);
    expect_log_ends_with_one_shutdown(log, 1);
}

TEST_F(ServiceRun, LogWithAnotherHeaderEndsWithStatus2AndStaysUnchanged) {
    const std::string log = dir / "other.csv";
    const std::string before = "timestamp,app,event,uptime_seconds\r\n2024,x,sample,1\r\n";
    write_file_bytes(log, before);
    ASSERT_TRUE(child.start([&] {
        g_opts.logging = log;
        start_or_exit(nullptr, 0);
        _exit(99);  // not reached: the start is refused
    }));
    const ChildRun run = child.wait();
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, "error: logging file " + log +
                           " exists with different header 'timestamp,app,event,uptime_seconds',"
                           " expected '" +
                           kHeader + "'; refusing to append/truncate\n");
    EXPECT_EQ(read_file_bytes(log), before);
}

// The log's app column, its field names and its values are the application's, not the service's.
TEST_F(ServiceRun, TheApplicationNamesTheLogAndSamplesItsFields) {
    const std::string log = dir / "probe.csv";
    ASSERT_TRUE(child.start([&] {
        g_opts.logging = log;
        const BkServiceApp probe{"probe", {"alpha", "beta"}, [] {
                                     return std::vector<std::string>{"7", "x y"};
                                 }};
        start_or_exit(nullptr, 0, probe);
        const std::string row = ",probe,sample,";
        for (int i = 0; i < 3000 && read_file_bytes(log).find(row) == std::string::npos; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::exit(0);
    }));
    EXPECT_EQ(child.wait().status, 0);
    const std::vector<std::string> lines = lines_of(read_file_bytes(log));
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "timestamp,app,event,alpha,beta");
    EXPECT_EQ(lines[1].substr(20), ",probe,sample,7,x y");
    EXPECT_EQ(lines[2].substr(20), ",probe,shutdown,,");
}

TEST_F(ServiceRun, NeitherOptionStartsNothing) {
    ASSERT_TRUE(child.start([&] {
        start_or_exit(nullptr, 0);
        const bool idle = g_bk_wait[0] == -1 && g_bk_wait[1] == -1;
        _exit(idle ? 0 : 1);
    }));
    EXPECT_EQ(child.wait().status, 0);
}

// --- with a window: the screenshot ends the run -------------------------------------------------

class ServiceWindow : public ServiceRun {
protected:
    static void SetUpTestSuite() {
        server_ = new support::XvfbServer;
        if (!server_->start("1280x1024x24", server_error_)) server_error_ += " (Xvfb)";
    }
    static void TearDownTestSuite() {
        delete server_;
        server_ = nullptr;
    }
    void SetUp() override { ASSERT_TRUE(server_error_.empty()) << server_error_; }

    // The child's part: a thread-safe display, a window drawn in one colour, the service, and an
    // event loop on the main thread as the application has.
    static void run_window(int width, int height) {
        XInitThreads();
        setenv("DISPLAY", server_->display_name().c_str(), 1);
        Display* dpy = nullptr;
        // Xvfb resets itself when its last client leaves and refuses connections meanwhile.
        for (int i = 0; i < 100 && !dpy; ++i) {
            dpy = support::open_display(server_->display_name());
            if (!dpy) std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        if (!dpy) _exit(121);
        Window w = support::make_window(dpy, 0, 0, width, height, 0x2080C0);
        start_or_exit(dpy, w);
        XEvent ev;
        for (;;) XNextEvent(dpy, &ev);
    }

    static support::XvfbServer* server_;
    static std::string server_error_;
};

support::XvfbServer* ServiceWindow::server_ = nullptr;
std::string ServiceWindow::server_error_;

TEST_F(ServiceWindow, ScreenshotWithLoggingEvery500msWritesFourSamples) {
    struct Case {
        int verbosity;
        std::string message;
    };
    const std::string shot = dir / "shots/window.png";
    for (const Case& c : {Case{0, "screenshot written to " + shot + "\n"}, Case{-1, ""}}) {
        SCOPED_TRACE(c.verbosity);
        const std::string log = dir / ("log" + std::to_string(c.verbosity) + ".csv");
        ServiceChild run(dir / "stderr.txt");
        ASSERT_TRUE(run.start([&] {
            g_opts.logging = log;
            g_opts.interval = 0.5;
            g_opts.screenshot = shot;
            g_opts.verbosity = c.verbosity;
            run_window(300, 200);
        }));
        const ChildRun result = run.wait();
        EXPECT_EQ(result.status, 0);
        EXPECT_EQ(result.err, c.message);
        expect_log_ends_with_one_shutdown(log, 4);
        EXPECT_EQ(rows_with(lines_of(read_file_bytes(log)), "sample"), 4u);
        PngPixels png;
        std::string err;
        ASSERT_TRUE(png_read_rgb(shot, png, err)) << err;
        EXPECT_EQ(png.width, 300);
        EXPECT_EQ(png.height, 200);
        EXPECT_EQ(png.at(150, 100), 0x2080C0u);
    }
}

TEST_F(ServiceWindow, FailedScreenshotEndsWithStatus1AndClosesTheLog) {
    const std::string log = dir / "big.csv";
    ASSERT_TRUE(child.start([&] {
        g_opts.logging = log;
        g_opts.screenshot = dir / "big.png";
        run_window(1400, 1100);  // larger than the screen: the read-back is refused
    }));
    const ChildRun run = child.wait();
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "error: XGetImage failed\n");
    expect_log_ends_with_one_shutdown(log, 1);
    EXPECT_FALSE(file_exists(dir / "big.png"));
}

}  // namespace
