// The Windows clipboard behind the CLIPBOARD selection, for XChangeProperty and the window
// procedure. Callers hold g_mu.
#pragma once

#include <windows.h>

#include "backend_win32/xlib.h"

namespace bkw {

// The owner's answer to the backend's own request for the clipboard text: puts it on the
// clipboard as CF_UNICODETEXT. False when `property` is not that request's, so the caller treats
// the property as any other.
bool clipboard_take_text(Window w, Atom property, int format, const unsigned char* data, int count);

// WM_DESTROYCLIPBOARD: another program emptied the clipboard, so its owner window loses
// CLIPBOARD (a SelectionClear), unless the backend emptied it itself to put new text there.
void clipboard_lost(HWND hwnd);

// The property a conversion of CLIPBOARD filled, for XGetWindowProperty: false when `property`
// of `w` holds no converted text. `remove` deletes it once read. The data is allocated with
// malloc, for XFree.
bool clipboard_read_property(Window w, Atom property, bool remove, Atom* type, int* format,
                             unsigned long* count, unsigned char** data);

}  // namespace bkw
