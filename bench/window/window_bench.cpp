// Cost of the window on a real X server (its own Xvfb): a full draw_all without a theme and with
// one (cards on), the view showing a 40-line log with its level colours against the same view in
// one colour, an Expose served from the retained back buffer, and for the release binary the
// time from process start to its first complete frame (against a minimal X client as the peer),
// its CPU time over 5 idle seconds and its peak RSS.
#include "support/xvfb.h"
#include "gui_run.h"
#include "live_bench.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/window/window.h"
#include "app/window/actions.h"
#include "app/window/form.h"
#include "app/window/state.h"
#include "app/console/result.h"
#include "app/log/severity.h"
#include "widgets/button.h"
#include "widgets/entry.h"
#include "widgets/label.h"
#include "widgets/text_view.h"
#include "framework/design.h"
#include "framework/theme.h"
#include "widgets/xf_retained.h"

namespace {

using Clock = std::chrono::steady_clock;

double ms_since(Clock::time_point t0) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

double median_ms(int runs, const std::function<void()>& body) {
    std::vector<double> t;
    for (int i = 0; i < runs; ++i) {
        auto t0 = Clock::now();
        body();
        t.push_back(ms_since(t0));
    }
    std::sort(t.begin(), t.end());
    return t[t.size() / 2];
}

// Runs `body` with standard output sent to /dev/null: the actions' console echo is not part of
// the figures.
void silently(const std::function<void()>& body) {
    std::fflush(stdout);
    int saved = dup(1), null_fd = open("/dev/null", O_WRONLY);
    dup2(null_fd, 1);
    body();
    std::fflush(stdout);
    dup2(saved, 1);
    close(saved);
    close(null_fd);
}

// A mapped window with the whole form on it, as gui_main builds it.
void build_window(Display* dpy, unsigned long bg) {
    int screen = DefaultScreen(dpy);
    g_display = dpy;
    g_window = support::make_window(dpy, 20, 20, 760, 560, bg);
    g_gc = BKXDefaultGC(dpy, screen);
    build_form(*new SStyle_Manager, screen);  // the styles live for the rest of the run
    silently([] { show_mock("mock data (launch)"); });
}

// Everything draw_all reads that differs between the flat and the themed window, so that the two
// can take turns.
struct Form {
    const BkTheme* theme;
    xf::Design design;
    Window window;
    unsigned long background;
    SStyle_Manager* styles;
    GtkLabel* labels[5];
    GtkEntry* entries[3];
    GtkButton* buttons[3];
    GtkTextView* view;
};

Form save_form(unsigned long background) {
    return Form{g_theme,
                xf::design_ref(),
                g_window,
                background,
                g_styles,
                {g_lines_label, g_filter_label, g_level_label, g_status_label, g_summary_label},
                {g_lines_entry, g_filter_entry, g_level_entry},
                {g_show_button, g_selftest_button, g_mock_button},
                g_view};
}

void use_form(const Form& f) {
    g_theme = bk_theme_active_ref() = f.theme;
    xf::design_ref() = f.design;
    g_window = f.window;
    xf::retained_scene().background = f.background;
    g_styles = f.styles;
    g_lines_label = f.labels[0], g_filter_label = f.labels[1], g_level_label = f.labels[2];
    g_status_label = f.labels[3], g_summary_label = f.labels[4];
    g_lines_entry = f.entries[0], g_filter_entry = f.entries[1], g_level_entry = f.entries[2];
    g_show_button = f.buttons[0], g_selftest_button = f.buttons[1], g_mock_button = f.buttons[2];
    g_view = f.view;
}

// The times of one kind of step, taken in turns with the others so that a change of machine load
// falls on all alike.
struct Samples {
    std::vector<double> flat, themed, expose, copy;
};

double median(std::vector<double> t) {
    std::sort(t.begin(), t.end());
    return t[t.size() / 2];
}

void time_steps(int n, const std::function<void()>& step, std::vector<double>& times) {
    for (int i = 0; i < n; ++i) {
        auto t0 = Clock::now();
        step();
        XSync(g_display, False);
        times.push_back(ms_since(t0));
    }
}

// Full redraws of one window on top of the other (a covered window would be clipped away).
void redraw_turn(const Form& f, std::vector<double>& times) {
    use_form(f);
    XRaiseWindow(g_display, f.window);
    draw_all();  // the first redraw after the raise also repaints what was covered
    XSync(g_display, False);
    time_steps(10, draw_all, times);
}

// A console result of 40 kernel lines, formatted as the console command formats them, through
// every rank in turn.
Result forty_lines() {
    Result r;
    r.output = "kernel log: 40 line(s) shown of 40 total\n";
    r.ranks.push_back(-1);
    for (int i = 0; i < 40; ++i) {
        int rank = i % 8;
        r.output += fmt("%s[%s] [%5d.000000] usb 1-%d: device %d reports state %d\n\x1b[0m",
                        level_colours[rank], levels[rank], i, i % 4, i, i * 7);
        r.ranks.push_back(int8_t(rank));
    }
    return r;
}

// The view's draw alone, into the window's back buffer as draw_all draws it, with its level
// colours or in one colour (the bench's switch): `shown` is the view as the action left it, the
// colours of each line beside the text.
void view_turn(Display* dpy, const std::vector<LineColour>& shown, bool level_colours,
               std::vector<double>& times) {
    g_view->line_colours = level_colours ? shown : std::vector<LineColour>{};
    g_view->window = xf::retained_scene().pixmap;
    g_view->draw();
    XSync(dpy, False);
    time_steps(
        10, [] { g_view->draw(); }, times);
    g_view->window = g_window;
}

// Median draws of the 40-line view of one form, coloured and in one colour in turns.
void view_ms(const Form& f, double& coloured_ms, double& one_colour_ms) {
    use_form(f);
    XRaiseWindow(g_display, f.window);
    silently([] { show_result(forty_lines(), "log: rc 0"); });
    draw_all();
    const std::vector<LineColour> shown = g_view->line_colours;
    std::vector<double> a, b;
    for (int turn = 0; turn < 8; ++turn) {
        view_turn(g_display, shown, true, a);
        view_turn(g_display, shown, false, b);
    }
    coloured_ms = median(a);
    one_colour_ms = median(b);
    g_view->line_colours = shown;
}

// The unit of the figures, the floor under any whole-window Expose: one server-side copy of
// 760x560 from a pixmap onto the window on top.
void copy_turn(Pixmap p, std::vector<double>& times) {
    GC gc = BKXDefaultGC(g_display, DefaultScreen(g_display));
    time_steps(
        10, [&] { XCopyArea(g_display, p, g_window, gc, 0, 0, 760, 560, 0, 0); }, times);
}

// Full redraws of both windows (each draws into the back buffer and copies it onto the window),
// Exposes of the themed one served from its back buffer, and whole-window copies, in turns.
Samples measure(const Form& flat, const Form& themed) {
    Display* dpy = g_display;
    Pixmap p = XCreatePixmap(dpy, themed.window, 760, 560, unsigned(DefaultDepth(dpy, 0)));
    Samples s;
    for (int turn = 0; turn < 8; ++turn) {
        redraw_turn(flat, s.flat);
        redraw_turn(themed, s.themed);
        copy_turn(p, s.copy);
        draw_all();  // fills the back buffer
        time_steps(
            25, [&] { xf::retained_present(dpy, g_window, 0, 0, 760, 560); }, s.expose);
        copy_turn(p, s.copy);
    }
    XFreePixmap(dpy, p);
    draw_all();
    return s;
}

// The first frame is complete once the summary line, drawn last, shows.
bool frame_complete(Display* dpy, Window w) {
    support::RgbImage img;
    std::string err;
    if (!support::read_rgb(dpy, w, 20, 520, 720, 22, img, err)) return false;
    for (int x = 0; x < img.width; ++x)
        for (int y = 0; y < img.height; ++y)
            if (img.pixel(x, y) != 0xFFFFFF) return true;
    return false;
}

std::string proc_field(pid_t pid, const std::string& key) {
    std::ifstream f("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(f, line);)
        if (line.rfind(key, 0) == 0) return line.substr(key.size());
    return "";
}

long cpu_ticks(pid_t pid) {
    std::ifstream f("/proc/" + std::to_string(pid) + "/stat");
    std::string all((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    std::istringstream rest(all.substr(all.rfind(')') + 2));
    std::string field;
    long utime = 0, stime = 0;
    for (int i = 3; i <= 15 && rest >> field; ++i) {
        if (i == 14) utime = std::stol(field);
        if (i == 15) stime = std::stol(field);
    }
    return utime + stime;
}

void close_gui(Display* dpy, Window w, pid_t pid) {
    XEvent ev{};
    ev.xclient.type = ClientMessage;
    ev.xclient.window = w;
    ev.xclient.message_type = XInternAtom(dpy, "WM_PROTOCOLS", False);
    ev.xclient.format = 32;
    ev.xclient.data.l[0] = long(XInternAtom(dpy, "WM_DELETE_WINDOW", False));
    XSendEvent(dpy, w, False, NoEventMask, &ev);
    XSync(dpy, False);
    int st = 0;
    waitpid(pid, &st, 0);
}

// Starts the binary and waits for its first complete frame; `ms` is the time that took.
pid_t start_gui(Display* dpy, const std::string& bin, Window& w, double& ms) {
    auto t0 = Clock::now();
    pid_t pid = bench::spawn({bin});
    w = 0;
    while (ms_since(t0) < 20000 && !(w = bench::find_gui(dpy)))
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    while (ms_since(t0) < 20000 && !frame_complete(dpy, w))
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    ms = ms_since(t0);
    return pid;
}

// Process start to the first complete frame, median of five starts.
double first_frame_ms(Display* dpy, const std::string& bin) {
    std::vector<double> t;
    for (int i = 0; i < 5; ++i) {
        Window w;
        double ms;
        pid_t pid = start_gui(dpy, bin, w, ms);
        close_gui(dpy, w, pid);
        t.push_back(ms);
    }
    std::sort(t.begin(), t.end());
    return t[t.size() / 2];
}

double peer_ms() {
    return median_ms(5, [] {
        pid_t pid = bench::spawn({"/usr/bin/xwininfo", "-root"});
        int st = 0;
        waitpid(pid, &st, 0);
    });
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: window_bench path/to/ringscan\n");
        return 2;
    }
    Display* dpy = support::shared_display();
    if (!dpy) {
        std::fprintf(stderr, "window_bench: %s\n", support::shared_error().c_str());
        return 1;
    }
    build_window(dpy, WhitePixel(dpy, DefaultScreen(dpy)));
    const Form flat_form = save_form(WhitePixel(dpy, DefaultScreen(dpy)));

    const BkTheme* nord = bk_theme_find("nord");
    g_theme = nord;
    bk_theme_active_ref() = nord;
    bk_apply_design(nord);
    XColor c{};
    c.red = nord->bg.r * 257, c.green = nord->bg.g * 257, c.blue = nord->bg.b * 257;
    c.flags = DoRed | DoGreen | DoBlue;
    XAllocColor(dpy, DefaultColormap(dpy, DefaultScreen(dpy)), &c);
    build_window(dpy, c.pixel);
    const Form themed_form = save_form(c.pixel);
    Samples samples = measure(flat_form, themed_form);
    double flat = median(samples.flat), themed = median(samples.themed);
    double expose = median(samples.expose), floor = median(samples.copy);
    double flat_colours = 0, flat_one = 0, themed_colours = 0, themed_one = 0;
    view_ms(flat_form, flat_colours, flat_one);
    view_ms(themed_form, themed_colours, themed_one);

    LiveFigures live;
    measure_view(live);
    std::string bin = argv[1];
    double start = first_frame_ms(dpy, bin);
    double peer = peer_ms();

    Window w;
    double ms;
    pid_t pid = start_gui(dpy, bin, w, ms);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));  // let the start-up settle
    long before = cpu_ticks(pid);
    std::this_thread::sleep_for(std::chrono::seconds(5));
    long idle_ms = (cpu_ticks(pid) - before) * 1000 / sysconf(_SC_CLK_TCK);
    double hwm_mb = std::atof(proc_field(pid, "VmHWM:").c_str()) / 1024.0;  // the field is in kB
    close_gui(dpy, w, pid);
    measure_latency(bin, live);

    std::printf("one whole-window XCopyArea:      %8.3f ms   the unit of the copies below\n",
                floor);
    std::printf("flat draw_all (no theme):        %8.3f ms   %5.2f copies\n", flat, flat / floor);
    std::printf(
        "themed draw_all (nord, cards):   %8.3f ms   %5.2f copies   themed/flat %.2f "
        "(target <= 2)\n",
        themed, themed / floor, themed / flat);
    std::printf(
        "40-line view, flat, coloured:    %8.3f ms   one colour %.3f ms, coloured/one "
        "%.2f (target <= 1.1)\n",
        flat_colours, flat_one, flat_colours / flat_one);
    std::printf(
        "40-line view, themed, coloured:  %8.3f ms   one colour %.3f ms, coloured/one "
        "%.2f (target <= 1.1)\n",
        themed_colours, themed_one, themed_colours / themed_one);
    std::printf(
        "retained Expose (whole window):  %8.3f ms   %5.2f copies (target <= 1.5)   "
        "expose/themed %.3f\n",
        expose, expose / floor, expose / themed);
    std::printf(
        "start to first frame:            %8.1f ms   peer xwininfo -root %.1f ms, "
        "ratio %.1f\n",
        start, peer, start / peer);
    std::printf("wheel notch, 500 x 2,000 chars:  %8.3f ms   %5.2f copies (target <= 2)\n",
                live.notch_long_ms, live.notch_long_ms / floor);
    std::printf("wheel notch, 10,000 x 80 chars:  %8.3f ms   %5.2f copies (target <= 2)\n",
                live.notch_many_ms, live.notch_many_ms / floor);
    std::printf("followed line, 10,000-line view: %8.3f ms   %5.2f copies (target <= 2)\n",
                live.append_ms, live.append_ms / floor);
    std::printf("retained Expose, size known:     %8.3f ms   %5.2f copies (target <= 1.2)\n",
                live.expose_known_ms, live.expose_known_ms / floor);
    std::printf(
        "followed file to view pixels:    %8.3f ms   console --follow to stdout %.3f ms, "
        "ratio %.2f (target <= 1.5)\n",
        live.window_latency_ms, live.console_latency_ms,
        live.window_latency_ms / live.console_latency_ms);
    std::printf("idle CPU over 5 s (user+system): %8ld ms   (target < 10)\n", idle_ms);
    std::printf("peak RSS of the window process:  %8.1f MB   (target < 30 MB)\n", hwm_mb);
    return 0;
}
