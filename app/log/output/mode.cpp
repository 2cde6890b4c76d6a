/*
 * Turns --color's word into a choice and settles whether text lines are coloured from that choice,
 * NO_COLOR, the default and the terminal.
 */
#include "app/log/output/mode.h"

#include <cstdio>
#include <cstdlib>

#include "framework/platform.h"

ColourWhen g_colour_default = ColourWhen::always;

bool colour_when_of(const std::string& word, ColourWhen& when) {
    // An unknown word leaves `when` as it was.
    if (word == "always") when = ColourWhen::always;
    else if (word == "never") when = ColourWhen::never;
    else if (word == "auto") when = ColourWhen::automatic;
    else return false;
    return true;
}

bool colour_wanted(const ColourWhen* given) {
    const char* no_colour = std::getenv("NO_COLOR");
    // A given choice beats NO_COLOR: "always" still colours with NO_COLOR=1, which only replaces
    // the default.
    ColourWhen when = given                     ? *given
                      : no_colour && *no_colour ? ColourWhen::never
                                                : g_colour_default;
    // A console that refused colour codes made plain text the default; auto follows it there.
    if (when == ColourWhen::automatic)
        return bk_is_terminal(stdout) && g_colour_default == ColourWhen::always;
    return when == ColourWhen::always;
}
