// gui_main: opens the display, creates the window and its form, shows the example data and runs
// the event loop until the window manager asks the window to close.
#include "app/window/window.h"

#include <cstdio>
#include <string>

#include "app/window/actions.h"
#include "app/window/events.h"
#include "app/window/follow.h"
#include "app/window/form.h"
#include "app/window/state.h"
#include "app/window/wm_hints.h"
#include "app/window/layout.h"
#include "app/window/place.h"
#include "app/window/start.h"
#include "app/identity.h"
#include "widgets/entry.h"
#include "framework/options.h"
#include "framework/platform.h"
#include "framework/service.h"
#include "framework/theme.h"
#include "framework/x_errors.h"
#include "widgets/xf_retained.h"

namespace {

constexpr const char* kTitle = "ringscan - util_boxgui";
constexpr int kDefaultWidth = 760;
constexpr int kDefaultHeight = 560;
constexpr long kEventMask = KeyPressMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask |
                            ExposureMask | StructureNotifyMask;

struct Geometry {
    int x, y;
    unsigned width, height;
};

// The theme's background when a theme is chosen and its colour can be allocated, else white.
unsigned long background_pixel(int screen) {
    if (g_theme) {
        XColor c{};
        c.red = static_cast<unsigned short>(g_theme->bg.r * 257);
        c.green = static_cast<unsigned short>(g_theme->bg.g * 257);
        c.blue = static_cast<unsigned short>(g_theme->bg.b * 257);
        c.flags = DoRed | DoGreen | DoBlue;
        if (XAllocColor(g_display, BKXDefaultColormap(g_display, screen), &c)) return c.pixel;
    }
    return BKXWhitePixel(g_display, screen);
}

Geometry window_geometry(int screen) {
    if (g_opts.fullscreen)
        return {0, 0, unsigned(BKXDisplayWidth(g_display, screen) - 2),
                unsigned(BKXDisplayHeight(g_display, screen) - 2)};
    return {20, 20, unsigned(g_opts.width ? g_opts.width : kDefaultWidth),
            unsigned(g_opts.height ? g_opts.height : kDefaultHeight)};
}

// Creates the top-level window (the background service may start here), with `delete_atom` set
// to WM_DELETE_WINDOW. False when the service could not start: the reason is then on standard
// error.
bool open_window(int screen, Atom& delete_atom) {
    Geometry g = window_geometry(screen);
    unsigned long background = background_pixel(screen);
    g_window = XCreateSimpleWindow(g_display, BKXRootWindow(g_display, screen), g.x, g.y, g.width,
                                   g.height, 1, BKXBlackPixel(g_display, screen), background);
    xf::retained_scene().background = background;  // what each frame is cleared to
    std::string err;
    if (!bk_start_common(g_display, g_window, ringscan_service(), err)) {
        std::fprintf(stderr, "error: %s\n", err.c_str());
        return false;
    }
    XStoreName(g_display, g_window, kTitle);
    set_wm_properties(g_display, g_window, kTitle, g_opts);
    XSelectInput(g_display, g_window, kEventMask);
    delete_atom = XInternAtom(g_display, "WM_DELETE_WINDOW", False);
    XSetWMProtocols(g_display, g_window, &delete_atom, 1);
    xf::retained_window_size(int(g.width), int(g.height));
    return true;
}

// The form laid out for the window's first size, the minimum it keeps in the size hints, and
// the window mapped.
void map_window(int screen) {
    int min_width = 0, min_height = 0;
    min_window_size(min_width, min_height);
    set_size_hints(g_display, g_window, g_opts, min_width, min_height);
    Geometry g = window_geometry(screen);
    fit_form_to(int(g.width), int(g.height));
    XMapWindow(g_display, g_window);
}

// The example data, or with --window's options in the entries the log they ask for.
void show_first_view() {
    const WindowStart& start = g_window_start;
    for (size_t i = 0; i < start.entries.size(); ++i) g_form.entries[i]->set_text(start.entries[i]);
    if (!start.show_log) return show_mock("mock data (launch)");
    show_log();
    status_after_action();
}

}  // namespace

int gui_main() {
    // A console reader that has gone (ringscan | head -1) must not end the window at its next echo.
    bk_survive_broken_pipe();
    g_display = XOpenDisplay(nullptr);
    if (!g_display) {
        std::fputs("ringscan: cannot open display\n", stderr);
        return 1;
    }
    // A card read-back of an area off the screen must not end the run.
    bk_install_x_error_handler(g_display);
    int screen = BKXDefaultScreen(g_display);
    Atom delete_atom = 0;
    if (!open_window(screen, delete_atom)) return 2;
    g_gc = BKXDefaultGC(g_display, screen);

    SStyle_Manager styles;
    build_form(styles, screen);
    map_window(screen);

    show_first_view();
    draw_all();
    run_event_loop(delete_atom);
    window_follow_stop();
    XCloseDisplay(g_display);
    g_display = nullptr;
    return 0;
}
