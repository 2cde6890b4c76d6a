// Before any command runs, the console the program was started on decides: a console of its own
// (a double-click on Windows) takes the window road, one that cannot show colour codes makes
// plain text the default, and the platform's own help word reads as --help.
#pragma once

#include <vector>

#include "app/log/output/mode.h"
#include "framework/platform.h"

// Plain text for a console that refused colour codes; today's coloured text otherwise (files and
// pipes follow --color and NO_COLOR).
ColourWhen colour_default_for(BkConsole console);

// Whether the run without application arguments opens the window: DISPLAY is set (any value),
// or the program has a console of its own, which it then leaves so that closing that console
// cannot end the window.
bool choose_window_road();

// The argument vector with the platform's help word ("/?" on Windows) as "--help", up to
// "--logic", after which every word is the command's own.
std::vector<const char*> with_native_help(int argc, char** argv);
