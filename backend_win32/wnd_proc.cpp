// The window class of the backend's windows and its procedure. Painting and resizing are served
// here from the back buffer, the minimum size from the size hints; every other message goes to
// the message translation.
#include "backend_win32/internal.h"

namespace bkw {

const wchar_t kWindowClass[] = L"BriskXWin32";

void register_window_class() {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.style = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS;
    wc.lpfnWndProc = wnd_proc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // IDC_ARROW
    // No background brush: Windows never erases the client area, the back buffer covers it.
    wc.lpszClassName = kWindowClass;
    RegisterClassExW(&wc);  // fails harmlessly when already registered by an earlier display
}

// A negative difference gives 0.
static int span(LONG from, LONG to) { return to > from ? int(to - from) : 0; }

static void on_paint(HWND hwnd, uint32_t id, DrawableImpl* d) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    if (d && d->dc && dc) BitBlt(dc, 0, 0, d->width, d->height, d->dc, 0, 0, SRCCOPY);
    EndPaint(hwnd, &ps);
    if (!d || !(d->event_mask & ExposureMask)) return;
    XEvent event{};
    event.xexpose.type = Expose;
    event.xexpose.window = id;
    event.xexpose.x = ps.rcPaint.left;
    event.xexpose.y = ps.rcPaint.top;
    event.xexpose.width = span(ps.rcPaint.left, ps.rcPaint.right);
    event.xexpose.height = span(ps.rcPaint.top, ps.rcPaint.bottom);
    enqueue(event);
}

static void on_size(uint32_t id, DrawableImpl& d, LPARAM lparam) {
    int w = LOWORD(lparam);
    int h = HIWORD(lparam);
    if (w == 0 || h == 0 || (w == d.width && h == d.height)) return;  // minimised or unchanged
    resize_dib(d, w, h);
    if (!(d.event_mask & StructureNotifyMask)) return;
    XEvent event{};
    event.xconfigure.type = ConfigureNotify;
    event.xconfigure.event = id;
    event.xconfigure.window = id;
    event.xconfigure.width = w;
    event.xconfigure.height = h;
    enqueue(event);
}

// Runs inside backend calls that hold g_mu (pumping, or Win32 calls that send messages).
LRESULT CALLBACK wnd_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    // Messages sent inside CreateWindowExW come before the id is stored: no id (0).
    uint32_t id = uint32_t(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    DrawableImpl* d = drawable_at(id);
    if (message == WM_PAINT) {
        on_paint(hwnd, id, d);
        return 0;
    }
    if (message == WM_SIZE) {
        if (d) on_size(id, *d, lparam);
        return 0;
    }
    if (message == WM_GETMINMAXINFO && d) {
        apply_min_size(*d, reinterpret_cast<MINMAXINFO*>(lparam));
        return 0;
    }
    LRESULT result = 0;
    if (bk_win32_translate_message(hwnd, message, wparam, lparam, &result)) return result;
    return DefWindowProcW(hwnd, message, wparam, lparam);
}

}  // namespace bkw
