// What X clients tell a window manager, as far as Win32 has a counterpart: the size hints'
// minimum becomes the minimum tracking size, _NET_WM_NAME the window text and _NET_WM_ICON the
// icons of WM_SETICON. The class, the host, the process id and the other properties are accepted
// and change nothing. No property is kept, so every property reads back as absent. The one
// exception is the clipboard's own property, whose text goes onto the Windows clipboard.
#include "backend_win32/clipboard.h"
#include "backend_win32/internal.h"

#include <cstring>

namespace bkw {

// The frame size of a width x height client area.
static SIZE frame_size(SIZE client) {
    RECT r{0, 0, client.cx, client.cy};
    AdjustWindowRect(&r, WS_OVERLAPPEDWINDOW, FALSE);
    return SIZE{r.right - r.left, r.bottom - r.top};
}

void apply_min_size(const DrawableImpl& d, MINMAXINFO* info) {
    if (!info || d.min_size.cx <= 0 || d.min_size.cy <= 0) return;
    SIZE frame = frame_size(d.min_size);
    info->ptMinTrackSize.x = frame.cx;
    info->ptMinTrackSize.y = frame.cy;
}

void free_icons(DrawableImpl& d) {
    for (HICON& icon : d.icons) {
        if (icon) DestroyIcon(icon);
        icon = nullptr;
    }
}

// One image of _NET_WM_ICON: its size and where its ARGB pixels (rows from the top) start.
struct IconImage {
    int size = 0;
    const unsigned long* argb = nullptr;
};

// The square images of the cardinal list; a truncated or malformed image ends the list.
static std::vector<IconImage> icon_images(const unsigned long* v, int count) {
    std::vector<IconImage> images;
    for (int at = 0; at + 2 <= count;) {
        unsigned long w = v[at], h = v[at + 1];
        if (w == 0 || w != h || w > 256 || w * h > static_cast<unsigned long>(count - at - 2))
            break;
        images.push_back(IconImage{int(w), v + at + 2});
        at += 2 + int(w * h);
    }
    return images;
}

// Whether image a serves a want-pixel icon better than b: one at least that large beats a smaller
// one; of two large enough the smaller wins, of two too small the larger.
static bool better(const IconImage& a, const IconImage& b, int want) {
    bool a_fits = a.size >= want, b_fits = b.size >= want;
    if (a_fits != b_fits) return a_fits;
    return a_fits ? a.size < b.size : a.size > b.size;
}

static const IconImage* pick(const std::vector<IconImage>& images, int want) {
    const IconImage* best = nullptr;
    for (const IconImage& image : images)
        if (!best || better(image, *best, want)) best = &image;
    return best;
}

// An icon with an alpha channel: a top-down 32-bit colour bitmap (ARGB is BGRA in memory, as a
// DIB wants it) and an empty mask, which Windows ignores where the colours carry alpha.
static HICON make_icon(const IconImage& image) {
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
    bi.bmiHeader.biWidth = image.size;
    bi.bmiHeader.biHeight = -image.size;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP colour = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!colour) return nullptr;
    uint32_t* pixels = static_cast<uint32_t*>(bits);
    for (int i = 0; i < image.size * image.size; ++i) pixels[i] = uint32_t(image.argb[i]);
    HBITMAP mask = CreateBitmap(image.size, image.size, 1, 1, nullptr);
    ICONINFO info{TRUE, 0, 0, mask, colour};
    HICON icon = mask ? CreateIconIndirect(&info) : nullptr;
    DeleteObject(colour);
    if (mask) DeleteObject(mask);
    return icon;
}

// ICON_SMALL and ICON_BIG in the sizes the system shows them at.
static void set_icons(DrawableImpl& d, const unsigned long* cardinals, int count) {
    std::vector<IconImage> images = icon_images(cardinals, count);
    const int wants[2] = {GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CXICON)};
    const WPARAM kinds[2] = {ICON_SMALL, ICON_BIG};
    for (int i = 0; i < 2; ++i) {
        const IconImage* image = pick(images, wants[i]);
        HICON icon = image ? make_icon(*image) : nullptr;
        if (!icon) continue;
        SendMessageW(d.hwnd, WM_SETICON, kinds[i], LPARAM(icon));
        if (d.icons[i]) DestroyIcon(d.icons[i]);
        d.icons[i] = icon;
    }
}

static std::string atom_name(Atom atom) {
    auto it = g_atom_names.find(uint32_t(atom));
    return it == g_atom_names.end() ? std::string() : it->second;
}

}  // namespace bkw

using namespace bkw;

extern "C" {

void XSetWMNormalHints(Display*, Window w, XSizeHints* hints) {
    Lock lock(g_mu);
    DrawableImpl* d = drawable_at(w);
    if (!d || !hints || !(hints->flags & PMinSize)) return;
    d->min_size = SIZE{hints->min_width, hints->min_height};
}

// WM_CLASS serves task bars on X; Windows groups windows by their executable.
int XSetClassHint(Display*, Window, XClassHint*) { return 1; }

int XChangeProperty(Display*, Window w, Atom property, Atom, int format, int,
                    const unsigned char* data, int count) {
    Lock lock(g_mu);
    if (clipboard_take_text(w, property, format, data, count)) return 1;
    DrawableImpl* d = drawable_at(w);
    if (!d || !d->hwnd || !data || count <= 0) return 1;
    std::string name = atom_name(property);
    if (name == "_NET_WM_NAME" && format == 8)
        SetWindowTextW(
            d->hwnd,
            widen(std::string(reinterpret_cast<const char*>(data), size_t(count)).c_str()).c_str());
    else if (name == "_NET_WM_ICON" && format == 32)
        set_icons(*d, reinterpret_cast<const unsigned long*>(data), count);
    return 1;
}

int XGetWindowProperty(Display*, Window w, Atom property, long, long, Bool remove, Atom,
                       Atom* actual_type, int* actual_format, unsigned long* count,
                       unsigned long* bytes_after, unsigned char** data) {
    Lock lock(g_mu);
    if (bytes_after) *bytes_after = 0;
    if (clipboard_read_property(w, property, remove != 0, actual_type, actual_format, count, data))
        return Success;
    if (actual_type) *actual_type = None;
    if (actual_format) *actual_format = 0;
    if (count) *count = 0;
    if (bytes_after) *bytes_after = 0;
    if (data) *data = nullptr;
    return Success;
}

}  // extern "C"
