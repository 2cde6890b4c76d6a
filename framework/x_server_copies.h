// What the drawing code asks of the display beyond the Xlib subset both builds share: the copy
// events of XCopyArea (GraphicsExpose and NoExpose), which libX11 reports and the Windows backend
// does not, and a hook on a connection's close.
#pragma once

#include "framework/bk_xlib.h"

// Whether copies into a drawable report, through copy events, source parts they could not read.
bool bk_copy_events_reported();

// Whether copies through `gc` queue copy events (XSetGraphicsExposures).
void bk_set_copy_events(Display* display, GC gc, bool on);

// Takes the copy events of `d` off the queue; true when no copy into it met a part of the source
// that could not be read (off the screen, covered, or not mapped). The events of all earlier
// copies are queued by then when the caller has made a round trip since.
bool bk_all_copied(Display* display, Drawable d);

// XCopyArea through a GC that draws as `gc` does (function, planes, clip, subwindow mode) but
// queues no copy events.
void bk_copy_area_quietly(Display* display, Drawable src, Drawable dst, GC gc, int src_x, int src_y,
                          int width, int height, int dst_x, int dst_y);

// Calls `on_close(display)` when XCloseDisplay closes `display`, for code that keeps resources of
// the connection; a second call for the same display does nothing.
void bk_on_display_close(Display* display, void (*on_close)(Display*));
