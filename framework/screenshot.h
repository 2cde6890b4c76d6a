// Captures the tool's own window into a PNG file (the --screenshot option).
#pragma once

#include "framework/bk_xlib.h"

#include <string>

// Reads the whole window back and writes it with bk_write_png_rgb. The window's current size
// replaces width and height when its attributes can be read. A freshly mapped window can still be
// black, so each of up to three attempts waits 300 ms first and a solid-black image is retried.
// The caller holds the display lock. False with a complete message in err.
bool bk_screenshot_window(Display* display, Window window, int width, int height,
                          const std::string& path, std::string& err);
