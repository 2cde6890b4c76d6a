// Top-level windows: creation with their back buffers, mapping, geometry and attributes.
#include "backend_win32/internal.h"

namespace bkw {

// The outer frame size of a width x height client area.
static SIZE outer_size(int width, int height) {
    RECT r{0, 0, width, height};
    AdjustWindowRect(&r, WS_OVERLAPPEDWINDOW, FALSE);
    return SIZE{r.right - r.left, r.bottom - r.top};
}

static HWND window_of(Window w) {
    DrawableImpl* d = drawable_at(w);
    return d ? d->hwnd : nullptr;
}

}  // namespace bkw

using namespace bkw;

extern "C" {

Window XCreateSimpleWindow(Display* display, Window, int x, int y, unsigned int width,
                           unsigned int height, unsigned int, unsigned long,
                           unsigned long background) {
    Lock lock(g_mu);
    if (!display) XOpenDisplay(nullptr);
    auto d = std::make_unique<DrawableImpl>();
    d->is_window = true;
    d->depth = 32;
    d->background = background;
    if (!make_dib(*d, int(width), int(height))) return 0;
    fill_pixels(*d, d->background);
    SIZE size = outer_size(int(width), int(height));
    d->hwnd = CreateWindowExW(0, kWindowClass, L"Brisk", WS_OVERLAPPEDWINDOW, x, y, size.cx,
                              size.cy, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    if (!d->hwnd) {
        free_dib(*d);
        return 0;
    }
    HWND hwnd = d->hwnd;
    g_drawables.push_back(std::move(d));
    Window id = Window(g_drawables.size());
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, LONG_PTR(id));
    return id;
}

int XDestroyWindow(Display*, Window w) {
    Lock lock(g_mu);
    DrawableImpl* d = drawable_at(w);
    if (!d) return 0;
    if (d->hwnd) DestroyWindow(d->hwnd);
    d->hwnd = nullptr;
    d->mapped = false;
    free_icons(*d);
    return 1;
}

int XMapWindow(Display*, Window w) {
    Lock lock(g_mu);
    DrawableImpl* d = drawable_at(w);
    if (!d || !d->hwnd) return 0;
    d->mapped = true;
    ShowWindow(d->hwnd, SW_SHOW);
    UpdateWindow(d->hwnd);
    if (d->is_window) present(*d);
    return 1;
}

int XUnmapWindow(Display*, Window w) {
    Lock lock(g_mu);
    DrawableImpl* d = drawable_at(w);
    if (!d || !d->hwnd) return 0;
    d->mapped = false;
    ShowWindow(d->hwnd, SW_HIDE);
    return 1;
}

int XStoreName(Display*, Window w, const char* name) {
    Lock lock(g_mu);
    if (HWND hwnd = window_of(w)) SetWindowTextW(hwnd, widen(name).c_str());
    return 1;
}

int XSelectInput(Display*, Window w, long mask) {
    Lock lock(g_mu);
    if (DrawableImpl* d = drawable_at(w)) d->event_mask = uint32_t(mask);
    return 1;
}

Status XSetWMProtocols(Display*, Window w, Atom* protocols, int count) {
    Lock lock(g_mu);
    DrawableImpl* d = drawable_at(w);
    if (d && protocols && count > 0) d->wm_protocol = protocols[0];
    return 1;
}

Status XGetWindowAttributes(Display* display, Window w, XWindowAttributes* attributes) {
    Lock lock(g_mu);
    DrawableImpl* d = drawable_at(w);
    if (!d || !attributes) return 0;
    *attributes = XWindowAttributes{};
    RECT r{};
    if (d->hwnd && GetWindowRect(d->hwnd, &r)) {
        attributes->x = r.left;
        attributes->y = r.top;
    }
    attributes->width = d->width;
    attributes->height = d->height;
    attributes->depth = d->depth;
    attributes->visual = reinterpret_cast<Visual*>(g_display ? g_display : display);
    attributes->root = 1;
    attributes->c_class = 4;
    attributes->colormap = 1;
    attributes->map_state = d->mapped ? IsViewable : IsUnmapped;
    attributes->all_event_masks = long(d->event_mask);
    attributes->your_event_mask = long(d->event_mask);
    return 1;
}

Status XGetGeometry(Display*, Drawable drawable, Window* root, int* x, int* y, unsigned int* width,
                    unsigned int* height, unsigned int* border_width, unsigned int* depth) {
    Lock lock(g_mu);
    DrawableImpl* d = drawable_at(drawable);
    if (!d) return 0;
    if (root) *root = 1;
    if (x) *x = 0;
    if (y) *y = 0;
    if (width) *width = unsigned(d->width);
    if (height) *height = unsigned(d->height);
    if (border_width) *border_width = 0;
    if (depth) *depth = unsigned(d->depth);
    return 1;
}

int XResizeWindow(Display*, Window w, unsigned int width, unsigned int height) {
    Lock lock(g_mu);
    DrawableImpl* d = drawable_at(w);
    if (!d || !d->hwnd) return 0;
    SIZE size = outer_size(int(width), int(height));
    // Sends WM_SIZE at once; wnd_proc resizes the back buffer and queues ConfigureNotify.
    SetWindowPos(d->hwnd, nullptr, 0, 0, size.cx, size.cy, SWP_NOZORDER | SWP_NOMOVE);
    resize_dib(*d, int(width), int(height));
    return 1;
}

int XMoveWindow(Display*, Window w, int x, int y) {
    Lock lock(g_mu);
    HWND hwnd = window_of(w);
    if (hwnd) SetWindowPos(hwnd, nullptr, x, y, 0, 0, SWP_NOZORDER | SWP_NOSIZE);
    return 1;
}

int XMoveResizeWindow(Display* display, Window w, int x, int y, unsigned int width,
                      unsigned int height) {
    XMoveWindow(display, w, x, y);
    return XResizeWindow(display, w, width, height);
}

int XRaiseWindow(Display*, Window w) {
    Lock lock(g_mu);
    if (HWND hwnd = window_of(w)) {
        SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
        SetForegroundWindow(hwnd);
    }
    return 1;
}

int XSetWindowBackground(Display*, Window w, unsigned long pixel) {
    Lock lock(g_mu);
    if (DrawableImpl* d = drawable_at(w)) d->background = pixel;
    return 1;
}

}  // extern "C"
