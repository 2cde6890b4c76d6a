#include "app/gui.h"

#include <cstdio>

int gui_main() {
    std::fputs("ringscan: the window is not built yet; run with application arguments "
               "(for example -n 20) or without DISPLAY for the console command\n", stderr);
    return 1;
}
