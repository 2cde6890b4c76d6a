// The retained scene: the window's back buffer. A full redraw draws into it (off the screen, so a
// part of the window that another window covers meanwhile loses nothing) and then shows it on the
// window with one copy; Expose events are repainted from it without redrawing the widgets (whole
// window in retained mode, the exposed rectangle in dirty mode; never in immediate mode). A window
// drawn directly can be captured into it instead. GUI thread only.
#pragma once

#include "framework/bk_xlib.h"

namespace xf {

struct RetainedScene {
    Pixmap pixmap = 0;  // 0: none yet
    GC gc = nullptr;    // the buffer's own, made with it
    int width = 0;
    int height = 0;
    bool valid = false;  // holds the window's current content
    bool armed = false;  // set by the first retained_present; capture waits for it
    Window window = 0;
    unsigned long background = 0;  // the window's background pixel, which a frame is cleared to
    int window_width = 0;          // the window's size as its owner last learnt it; 0: ask
    int window_height = 0;
};

RetainedScene& retained_scene();

// Starts a full redraw: the back buffer, fitted to the window's size and cleared to the scene's
// background, to draw the frame into; 0 when the window cannot be queried (nothing to draw on).
Pixmap frame_begin(Display* display, Window window);
// Clears a rectangle of the frame to the background, as XClearArea clears a window.
void frame_clear(Display* display, int x, int y, int w, int h);
// Copies the finished frame onto the window; from then on it serves the window's Expose events.
// False, with nothing shown, when a card was drawn from a kept composite that no longer fit: the
// frame must be drawn again (from frame_begin).
bool frame_show(Display* display, Window window);

// Whether the back buffer holds the window's current frame, so that a part of it may be drawn
// again on its own and shown with frame_show_area.
bool frame_kept(Window window);
// Copies one rectangle of the back buffer onto the window.
void frame_show_area(Display* display, Window window, int x, int y, int w, int h);

// Copies a window drawn directly into the back buffer; call at the end of such a full redraw.
void retained_capture(Display* display, Window window);
// The window's size, as its creation or a ConfigureNotify gave it: an Expose is then served
// without asking the server.
void retained_window_size(int width, int height);
// Repaints an exposed rectangle from the back buffer; false: the caller must redraw everything.
bool retained_present(Display* display, Window window, int x, int y, int w, int h);

}  // namespace xf
