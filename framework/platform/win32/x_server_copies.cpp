// The Windows backend reports no copy events, and the drawing code keeps nothing of a connection
// that it would have to forget at its close: composites are always checked by read-back there.
#include "framework/x_server_copies.h"

bool bk_copy_events_reported() { return false; }

void bk_set_copy_events(Display*, GC, bool) {}

bool bk_all_copied(Display*, Drawable) { return true; }

void bk_copy_area_quietly(Display* display, Drawable src, Drawable dst, GC gc, int src_x, int src_y,
                          int width, int height, int dst_x, int dst_y) {
    XCopyArea(display, src, dst, gc, src_x, src_y, width, height, dst_x, dst_y);
}

void bk_on_display_close(Display*, void (*)(Display*)) {}
