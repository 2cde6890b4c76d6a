// State shared by the backend's files; never included outside backend_win32/ and its tests.
//
// What lives where:
//  - tables.cpp defines every global below, the tables in one file so that they are constructed
//    before main in their fixed order (drawables, GCs, fonts, atoms, atom names, key text,
//    children) and destroyed at exit in the reverse order.
//  - display.cpp (open, close, screen queries, flush, lock), window.cpp, clear.cpp,
//    drawable.cpp (drawable_at, make_dib, resize_dib, present), pixmap.cpp, gc.cpp (resolve),
//    apply_gc.cpp (apply_gc, Applied), draw.cpp (set_pixel, absolute_points), arc.cpp
//    (arc_points), arc_pixels.cpp, image.cpp, colour.cpp, font.cpp (widen, map_font_name),
//    text.cpp, event_queue.cpp (enqueue, pump_messages), wnd_proc.cpp (window class, wnd_proc
//    with its WM_PAINT, WM_SIZE and WM_GETMINMAXINFO rows), wm_properties.cpp (class, size hints
//    and properties: the title and the icons).
//  - message_translate.cpp defines bk_win32_translate_message; atoms, keyboard, colour names,
//    children and the event calls live in their own files.
//  - clipboard.cpp holds the selections over the Windows clipboard, glyph_table.cpp and
//    glyph_text.cpp the misc-fixed fonts drawn from tables, and quarter_circle.cpp the wide arcs
//    and pie slices drawn as X draws them; each has its own header.
#pragma once

#include <windows.h>

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "backend_win32/xlib.h"

// The one display of the process. A pointer to it is also a pointer to its Visual.
struct _XDisplay {
    Visual visual;
    GC default_gc;
    uint32_t request;
    std::deque<XEvent> queue;
};

// A graphics context; the GC handle given to callers is the record's address.
struct _XGC {
    uint32_t foreground = 0;
    uint32_t background = 0xffffff;
    int32_t line_width = 1;
    bool wide_lines = false;  // a width of 1 or more was set: X's wide-line rule (its default is 0)
    int32_t line_style = LineSolid;
    int32_t cap_style = CapButt;
    int32_t join_style = JoinMiter;
    int32_t function = GXcopy;
    int32_t arc_mode = ArcPieSlice;
    uint32_t font = 0;
    uint32_t clip_mask = 0;
    int32_t clip_x_origin = 0;
    int32_t clip_y_origin = 0;
    std::vector<XRectangle> clip_rects;
    bool use_clip_rects = false;
};

namespace bkw {

// A window, pixmap or the root; its id is its 1-based position in g_drawables.
struct DrawableImpl {
    bool is_window = false;
    bool is_root = false;
    HWND hwnd = nullptr;
    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    uint32_t* pixels = nullptr;
    int32_t width = 0;
    int32_t height = 0;
    int32_t depth = 0;
    uint32_t background = 0;
    uint32_t event_mask = 0;
    uint32_t wm_protocol = 0;
    bool mapped = false;
    HICON icons[2] = {nullptr, nullptr};  // ICON_SMALL and ICON_BIG, from _NET_WM_ICON
    SIZE min_size = {0, 0};               // the client area's minimum, from WM_NORMAL_HINTS
};

struct GlyphFont;  // glyph_table.h

struct FontImpl {
    HFONT hfont;
    XFontStruct* info;
    const GlyphFont* glyphs = nullptr;  // drawn from this table instead of hfont when set
};

extern std::recursive_mutex g_mu;
extern Display* g_display;
extern uint32_t g_serial;
extern uint32_t g_next_font;
extern uint32_t g_next_atom;
extern std::vector<std::unique_ptr<DrawableImpl>> g_drawables;
extern std::vector<std::unique_ptr<_XGC>> g_gcs;
extern std::map<uint32_t, FontImpl> g_fonts;
extern std::map<std::string, uint32_t> g_atoms;
extern std::map<uint32_t, std::string> g_atom_names;
extern std::unordered_map<uint32_t, std::string> g_key_text;
extern std::map<int32_t, HANDLE> g_children;

using Lock = std::lock_guard<std::recursive_mutex>;

// The record behind id, or null for 0 and ids past the table (callers hold g_mu).
DrawableImpl* drawable_at(uint32_t id);
// The record behind id when it has a back buffer, else null.
DrawableImpl* drawable_with_pixels(uint32_t id);

// Back buffers: a 32-bit top-down DIB section selected into its own memory DC.
bool make_dib(DrawableImpl& d, int width, int height);
void resize_dib(DrawableImpl& d, int width, int height);
void free_dib(DrawableImpl& d);
void fill_pixels(DrawableImpl& d, uint32_t pixel);
// Copies the whole back buffer of a window to its client area (skipped without hwnd or dc).
void present(const DrawableImpl& d);

// SetPixelV in copy mode: points and line ends replace pixels whatever the GC's function
// (Wine's SetPixelV follows the DC's raster op).
void set_pixel(HDC dc, int x, int y, COLORREF colour);

// X pixel 0x00RRGGBB to GDI's 0x00BBGGRR.
inline COLORREF colorref(uint32_t pixel) {
    return RGB((pixel >> 16) & 0xff, (pixel >> 8) & 0xff, pixel & 0xff);
}

// What one drawing call changed in a drawable's DC; its destruction restores the DC and deletes
// the objects made for the call.
struct Applied {
    HPEN pen = nullptr;
    HBRUSH brush = nullptr;
    HRGN region = nullptr;
    HGDIOBJ old_pen = nullptr;
    HGDIOBJ old_brush = nullptr;
    HGDIOBJ old_font = nullptr;
    int old_rop2 = 0;
    HDC dc = nullptr;

    Applied() = default;
    Applied(Applied&& other) noexcept;
    Applied& operator=(Applied&&) = delete;
    ~Applied();
};

// Puts the GC's pen, brush (the null brush for outlines), colours, font, clip region and raster
// op into the drawable's DC.
Applied apply_gc(DrawableImpl& d, const _XGC& gc, bool outline);

// The drawable and GC of one drawing call; a null GC means the display's default GC. False when
// nothing may be drawn: bad id, no back buffer, or no GC.
bool resolve(Drawable id, GC gc, DrawableImpl*& d, _XGC*& g);

// End points of an X arc for GDI's Pie and Chord (angles in 64ths of a degree). True for a tiny
// arc, one under half a turn whose end landed on its start: the end was moved one pixel right.
bool arc_points(int x, int y, int width, int height, int angle1, int angle2, POINT& start,
                POINT& end);

// The pixels of a one-pixel-wide X arc of less than a turn that lie inside area, in order from
// the start (the lower angle for a negative extent); the start pixel is always among them.
std::vector<POINT> arc_pixels(int x, int y, unsigned width, unsigned height, int angle1, int angle2,
                              const RECT& area);

// Points of XDrawLines and XFillPolygon made absolute (CoordModePrevious: each point after the
// first is relative to the one before).
std::vector<POINT> absolute_points(const XPoint* points, int n, int mode);

// Events: enqueue stamps the serial and display and appends to the queue (dropped without a
// display); pump_messages dispatches the calling thread's messages. Both expect g_mu held.
void enqueue(XEvent event);
void pump_messages();

// Window manager properties (wm_properties.cpp): the icons WM_SETICON gave a window, destroyed
// with it; WM_GETMINMAXINFO's minimum tracking size from the window's size hints.
void free_icons(DrawableImpl& d);
void apply_min_size(const DrawableImpl& d, MINMAXINFO* info);

// The window class and its procedure.
extern const wchar_t kWindowClass[];
void register_window_class();
LRESULT CALLBACK wnd_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);

// What XLoadQueryFont asks Windows for, from an X font name (null means "fixed").
struct FontRequest {
    const wchar_t* face = L"Tahoma";
    int pixels = 13;
    int weight = FW_NORMAL;
    bool italic = false;
    int pitch_family = VARIABLE_PITCH | FF_SWISS;
};
FontRequest map_font_name(const char* name);

// UTF-8 to UTF-16, read up to the first NUL; empty for null or unconvertible text.
std::wstring widen(const char* text);

}  // namespace bkw

// Every message that wnd_proc does not handle itself (all but WM_PAINT, WM_SIZE and
// WM_GETMINMAXINFO): returns true and stores the message's result when it handled it; false sends
// it to DefWindowProcW.
bool bk_win32_translate_message(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam,
                                LRESULT* result);
