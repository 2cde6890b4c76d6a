#include "live_bench.h"

#include "support/xvfb.h"
#include "gui_run.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "app/window/follow.h"
#include "app/window/state.h"
#include "widgets/text_view.h"
#include "widgets/xf_retained.h"

namespace {

using Clock = std::chrono::steady_clock;

double ms_since(Clock::time_point t0) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

double median_of(std::vector<double> t) {
    std::sort(t.begin(), t.end());
    return t[t.size() / 2];
}

double median_steps(int n, const std::function<void(int)>& step) {
    std::vector<double> t;
    for (int i = 0; i < n; ++i) {
        auto t0 = Clock::now();
        step(i);
        XSync(g_display, False);
        t.push_back(ms_since(t0));
    }
    return median_of(t);
}

// Lines of about `width` characters in words of 3 to 11 letters, as audit and long driver
// lines are.
std::string log_text(int lines, int width) {
    std::string text;
    for (int i = 0; i < lines; ++i) {
        std::string line = "[info] [" + std::to_string(1000 + i) + ".000000] audit:";
        for (int w = 0; int(line.size()) < width; ++w)
            line += " " + std::string(size_t(3 + (i * 7 + w * 3) % 9), char('a' + (i + w) % 26));
        text += line.substr(0, size_t(width)) + "\n";
    }
    return text;
}

void show_text(const std::string& text) {
    g_view->set_text(text);
    g_view->show_end();
    draw_all();
    XSync(g_display, False);
}

// Wheel notches up and down over the view, each redrawn as the event loop redraws it.
double notch_ms(const std::string& text) {
    show_text(text);
    return median_steps(40, [](int i) {
        g_view->on_button_press(400, 350, i % 8 < 4 ? 4 : 5);
        draw_view_change();
    });
}

double append_ms() {
    show_text(log_text(10000, 80));
    const std::string line = log_text(1, 80);
    const std::vector<int8_t> rank = {6};
    return median_steps(40, [&](int) {
        window_follow_append(line, rank);
        draw_view_change();
    });
}

double expose_known_ms() {
    draw_all();
    xf::retained_window_size(760, 560);
    double ms = median_steps(50, [](int) {
        xf::retained_present(g_display, g_window, 0, 0, 760, 560);
    });
    xf::retained_window_size(0, 0);
    return ms;
}

void append_line(const std::string& path, int i) {
    std::string line = "[" + std::to_string(5000 + i) + ".000000] latency probe " +
                       std::to_string(i) + "\n";
    int fd = open(path.c_str(), O_WRONLY | O_APPEND);
    if (write(fd, line.data(), line.size()) < 0) std::perror("write");
    close(fd);
}

// The view's lowest rows, where a followed line appears while the newest are in view: a strip
// small enough to read back in a fraction of a millisecond.
bool view_pixels(Display* dpy, Window w, std::vector<uint8_t>& out) {
    support::RgbImage img;
    std::string err;
    if (!support::read_rgb(dpy, w, 20, 452, 720, 60, img, err)) return false;
    out = img.rgb;
    return true;
}

// Appends a line and times how long until the view's pixels change, for each of `n` lines.
double window_latency(Display* dpy, const std::string& bin, const std::string& file, int n) {
    pid_t pid = bench::spawn({bin, "--window", "--follow", "--file", file}, -1);
    Window w = 0;
    auto t0 = Clock::now();
    while (ms_since(t0) < 20000 && !(w = bench::find_gui(dpy)))
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));  // its first frame settles
    std::vector<double> t;
    for (int i = 0; i < n && w; ++i) {
        std::vector<uint8_t> before, now;
        view_pixels(dpy, w, before);
        auto start = Clock::now();
        append_line(file, i);
        while (view_pixels(dpy, w, now) && now == before && ms_since(start) < 5000) {
        }
        t.push_back(ms_since(start));
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    kill(pid, SIGTERM);  // following: the stop signal ends the window
    int st = 0;
    waitpid(pid, &st, 0);
    return t.empty() ? -1 : median_of(t);
}

// The same for the console: until the line is on its standard output.
double console_latency(const std::string& bin, const std::string& file, int n) {
    int fds[2];
    if (pipe(fds) != 0) return -1;
    pid_t pid = bench::spawn({bin, "--follow", "--file", file, "--color", "never"}, fds[1]);
    close(fds[1]);
    char buf[65536];
    pollfd p{fds[0], POLLIN, 0};
    while (poll(&p, 1, 500) > 0 && read(fds[0], buf, sizeof buf) > 0) {
    }  // the backlog
    std::vector<double> t;
    for (int i = 0; i < n; ++i) {
        auto start = Clock::now();
        append_line(file, 1000 + i);
        std::string got;
        while (got.find('\n') == std::string::npos) {
            long k = read(fds[0], buf, sizeof buf);
            if (k <= 0) break;
            got.append(buf, size_t(k));
        }
        t.push_back(ms_since(start));
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    kill(pid, SIGTERM);
    int st = 0;
    waitpid(pid, &st, 0);
    close(fds[0]);
    return median_of(t);
}

}  // namespace

void measure_view(LiveFigures& f) {
    f.notch_long_ms = notch_ms(log_text(500, 2000));
    f.notch_many_ms = notch_ms(log_text(10000, 80));
    f.append_ms = append_ms();
    f.expose_known_ms = expose_known_ms();
    show_text(log_text(40, 80));
}

void measure_latency(const std::string& bin, LiveFigures& f) {
    char dir[] = "/tmp/ringscan-bench-XXXXXX";
    if (!mkdtemp(dir)) return;
    const std::string file = std::string(dir) + "/kern.log";
    std::FILE* out = std::fopen(file.c_str(), "w");
    if (out) {  // more lines than the view holds: each new one shows in its lowest rows
        std::fputs(log_text(40, 80).c_str(), out);
        std::fclose(out);
    }
    f.window_latency_ms = window_latency(support::shared_display(), bin, file, 15);
    f.console_latency_ms = console_latency(bin, file, 15);
    std::remove(file.c_str());
    rmdir(dir);
}
