// Key translation shared by the key messages of the window procedure and the lookup calls.
#pragma once

#include <windows.h>

#include <cstdint>

#include "backend_win32/xlib.h"

namespace bkw {

// The keysym of virtual key vk (lparam tells the extended keypad Enter), with the Shift and Caps
// Lock state of the message being handled; 0 for a key the backend does not translate.
KeySym keysym_for_vk(WPARAM vk, LPARAM lparam);

// Records, under the serial of the key event just queued, the keysym and, for a press, the text
// the active layout produces. Callers hold g_mu.
void record_key(uint32_t serial, WPARAM vk, LPARAM lparam, KeySym keysym, bool press);

}  // namespace bkw
