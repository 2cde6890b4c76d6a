// The retained scene: a back buffer captured after each full redraw, from which Expose events are
// repainted without redrawing the widgets (whole window in retained mode, the exposed rectangle in
// dirty mode; never in immediate mode). GUI thread only.
#pragma once

#include "framework/bk_xlib.h"

namespace xf {

struct RetainedScene {
    Pixmap pixmap = 0;  // 0: none yet
    int width = 0;
    int height = 0;
    bool valid = false;  // holds the window's current content
    bool armed = false;  // set by the first retained_present; capture waits for it
    Window window = 0;
};

RetainedScene& retained_scene();

// Copies the finished window into the back buffer; call at the end of every full redraw.
void retained_capture(Display* display, Window window);
// Repaints an exposed rectangle from the back buffer; false: the caller must redraw everything.
bool retained_present(Display* display, Window window, int x, int y, int w, int h);

}  // namespace xf
