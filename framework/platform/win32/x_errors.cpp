// The Windows backend reports no X errors and its windows do not vanish under the program: the
// watch is empty.
#include "framework/x_errors.h"

void bk_install_x_error_handler(Display*) {}
void bk_watch_window(Window) {}
bool bk_window_vanished(Window) { return false; }
void bk_unwatch_window(Window) {}
