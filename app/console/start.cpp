#include "app/console/start.h"

#include <cstdlib>
#include <cstring>

ColourWhen colour_default_for(BkConsole console) {
    return console == BkConsole::plain ? ColourWhen::never : ColourWhen::always;
}

bool choose_window_road() {
    bool own_console = bk_started_on_own_console();
    if (own_console) bk_leave_console();
    return own_console || std::getenv("DISPLAY");
}

std::vector<const char*> with_native_help(int argc, char** argv) {
    std::vector<const char*> out(argv, argv + argc);
    const char* help = bk_native_help_word();
    for (size_t i = 1; help && i < out.size() && std::strcmp(out[i], "--logic") != 0; ++i)
        if (std::strcmp(out[i], help) == 0) out[i] = "--help";
    return out;
}
