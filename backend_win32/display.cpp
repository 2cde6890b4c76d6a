// The one display of the process: opening, closing, the screen queries, flushing and locking.
#include "backend_win32/internal.h"

#include <cstdlib>

namespace bkw {

static Display* make_display() {
    Display* display = new _XDisplay{};
    display->visual.visualid = 0x21;
    display->visual.c_class = TrueColor;
    display->visual.red_mask = 0xff0000;
    display->visual.green_mask = 0x00ff00;
    display->visual.blue_mask = 0x0000ff;
    display->visual.bits_per_rgb = 8;
    display->visual.map_entries = 256;
    display->default_gc = nullptr;
    display->request = 0;
    return display;
}

// The root: a back buffer of the screen's size that nothing ever copies the screen into.
static void add_root() {
    auto root = std::make_unique<DrawableImpl>();
    root->is_root = true;
    root->depth = 32;
    make_dib(*root, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
    g_drawables.push_back(std::move(root));
}

static void release_drawables() {
    for (auto& d : g_drawables) {
        if (d->hwnd) DestroyWindow(d->hwnd);
        d->hwnd = nullptr;
        free_icons(*d);
        free_dib(*d);
    }
    g_drawables.clear();
}

static void release_fonts() {
    for (auto& entry : g_fonts) {
        if (entry.second.hfont) DeleteObject(entry.second.hfont);
        delete entry.second.info;
    }
    g_fonts.clear();
}

}  // namespace bkw

using namespace bkw;

extern "C" {

int XInitThreads(void) { return 1; }

Display* XOpenDisplay(const char*) {
    Lock lock(g_mu);
    if (g_display) return g_display;
    g_display = make_display();
    add_root();
    register_window_class();
    g_display->default_gc = XCreateGC(g_display, 1, 0, nullptr);
    return g_display;
}

int XCloseDisplay(Display*) {
    Lock lock(g_mu);
    release_drawables();
    release_fonts();
    g_gcs.clear();
    delete g_display;
    g_display = nullptr;
    return 0;
}

int BKXDefaultScreen(Display*) { return 0; }
Window BKXRootWindow(Display*, int) { return 1; }
unsigned long BKXBlackPixel(Display*, int) { return 0; }
unsigned long BKXWhitePixel(Display*, int) { return 0xffffff; }
int BKXDefaultDepth(Display*, int) { return 32; }
Visual* BKXDefaultVisual(Display* display, int) { return reinterpret_cast<Visual*>(display); }
GC BKXDefaultGC(Display* display, int) { return display ? display->default_gc : nullptr; }
Colormap BKXDefaultColormap(Display*, int) { return 1; }
int BKXDisplayWidth(Display*, int) { return GetSystemMetrics(SM_CXSCREEN); }
int BKXDisplayHeight(Display*, int) { return GetSystemMetrics(SM_CYSCREEN); }

int XFlush(Display*) {
    Lock lock(g_mu);
    if (g_display) ++g_display->request;
    for (auto& d : g_drawables)
        if (d->is_window && d->mapped) present(*d);
    GdiFlush();
    return 0;
}

int XSync(Display* display, Bool discard) {
    {
        Lock lock(g_mu);
        pump_messages();
        if (discard && g_display) g_display->queue.clear();
    }
    return XFlush(display);
}

unsigned long XNextRequest(Display* display) { return display ? ++display->request : 0; }

int XLockDisplay(Display*) {
    g_mu.lock();
    return 0;
}

int XUnlockDisplay(Display*) {
    g_mu.unlock();
    return 0;
}

Bool XQueryExtension(Display*, const char*, int* major_opcode, int* first_event, int* first_error) {
    if (major_opcode) *major_opcode = 0;
    if (first_event) *first_event = 0;
    if (first_error) *first_error = 0;
    return False;
}

int XFree(void* data) {
    std::free(data);
    return 1;
}

}  // extern "C"
