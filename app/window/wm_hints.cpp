/*
 * Describes the window to the window manager through properties: class, title, machine, process,
 * icon, size limits and a first full-screen state. set_text and set_longs do most of the writing,
 * each replacing the property's old value. Full screen is requested only after window_lists_atom
 * has found it in the root window's list of supported features; window_lists_atom also serves
 * reads of a window's current state.
 */
#include "app/window/wm_hints.h"

#include <cctype>
#include <cstring>
#include <string>

#include "app/window/icon.h"
#include "app/identity.h"
#include "framework/options.h"
#include "framework/platform.h"

namespace {

Atom atom(Display* display, const char* name) { return XInternAtom(display, name, False); }

const unsigned char* bytes(const void* data) { return static_cast<const unsigned char*>(data); }

void set_text(Display* display, Window window, const char* name, const char* type,
              const std::string& text) {
    XChangeProperty(display, window, atom(display, name), atom(display, type), 8, PropModeReplace,
                    bytes(text.data()), int(text.size()));
}

// Format-32 properties travel as C longs, whatever the size of a long.
void set_longs(Display* display, Window window, const char* name, const char* type,
               const unsigned long* values, int count) {
    XChangeProperty(display, window, atom(display, name), atom(display, type), 32, PropModeReplace,
                    bytes(values), count);
}

void set_class(Display* display, Window window) {
    std::string instance = kAppName, class_name = kAppName;
    // The class is the instance name capitalised, by convention: "Ringscan".
    class_name[0] = char(std::toupper(static_cast<unsigned char>(class_name[0])));
    // The hint only points into the two local strings, which is enough because XSetClassHint has
    // taken their contents when it returns.
    XClassHint hint;
    hint.res_name = &instance[0];
    hint.res_class = &class_name[0];
    XSetClassHint(display, window, &hint);
}

}  // namespace

void set_size_hints(Display* display, Window window, const BkOptions& options, int min_width,
                    int min_height) {
    XSizeHints hints;
    std::memset(&hints, 0, sizeof hints);
    hints.flags = PMinSize;
    hints.min_width = min_width;
    hints.min_height = min_height;
    // A size counts as the user's own only when both sides are positive; 800 by 0 leaves just the
    // minimum. USSize tells the window manager that the user chose it.
    if (options.width > 0 && options.height > 0) {
        hints.flags |= USSize;
        hints.width = options.width;
        hints.height = options.height;
    }
    XSetWMNormalHints(display, window, &hints);
}

namespace {

// Writes the state property directly, which window managers read when a window is mapped. It must
// therefore run before mapping; a window already shown has to send the root a client message
// instead. The write replaces the whole state list.
void request_fullscreen(Display* display, Window window) {
    unsigned long state = atom(display, "_NET_WM_STATE_FULLSCREEN");
    set_longs(display, window, "_NET_WM_STATE", "ATOM", &state, 1);
}

}  // namespace

bool window_lists_atom(Display* display, Window window, const char* property, Atom wanted) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, left = 0;
    unsigned char* data = nullptr;
    // The length is in 32-bit units, so up to 65536 atoms are read. A missing property or one of
    // another type still returns Success, but with a count of 0, and so ends as not found.
    if (wanted == None ||
        XGetWindowProperty(display, window, atom(display, property), 0, 65536, False,
                           atom(display, "ATOM"), &type, &format, &count, &left, &data) != Success)
        return false;
    bool found = false;
    const unsigned long* atoms = reinterpret_cast<const unsigned long*>(data);
    // Format 32 is checked before the data is read as longs, since Xlib delivers only that format
    // as an array of longs.
    for (unsigned long i = 0; data && format == 32 && i < count && !found; ++i)
        found = atoms[i] == wanted;
    if (data) XFree(data);
    return found;
}

bool wm_supports_fullscreen(Display* display, Window root) {
    // True means look up without creating: if no client has ever named this atom, the result is
    // None and window_lists_atom answers false at once.
    Atom wanted = XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", True);
    return window_lists_atom(display, root, "_NET_SUPPORTED", wanted);
}

void set_wm_properties(Display* display, Window window, const char* title,
                       const BkOptions& options) {
    set_class(display, window);
    set_text(display, window, "_NET_WM_NAME", "UTF8_STRING", title);
    std::string host = bk_host_name();
    // An unknown host name leaves the property unset rather than empty. The process id below has
    // meaning only on the machine named here.
    if (!host.empty()) set_text(display, window, "WM_CLIENT_MACHINE", "STRING", host);
    unsigned long pid = static_cast<unsigned long>(bk_process_id());
    set_longs(display, window, "_NET_WM_PID", "CARDINAL", &pid, 1);
    set_longs(display, window, "_NET_WM_ICON", "CARDINAL", kIconCardinals, kIconCardinalCount);
    Window root = BKXRootWindow(display, BKXDefaultScreen(display));
    if (options.fullscreen && wm_supports_fullscreen(display, root))
        request_fullscreen(display, window);
}
