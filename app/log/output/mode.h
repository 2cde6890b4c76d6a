// How the console command writes the lines it shows: coloured text, plain text or JSON Lines.
// The mode is decided once per command and holds only what the writers need.
#pragma once

#include <string>

#include "app/log/match.h"

// When text lines carry colour codes, as --color says.
enum class ColourWhen { always, never, automatic };

// --color's effect when it is not given and NO_COLOR is empty. A platform whose console cannot
// show colour codes sets it to never before the first command runs; --color auto then means
// never on that console too.
extern ColourWhen g_colour_default;

// The chosen output for the shown lines.
struct OutputMode {
    bool colour = true;         // text lines start with a colour code and end with the reset code
    bool json = false;          // one JSON object per line instead of text
    bool kernel_level = false;  // JSON objects also carry "kernel_level"
    // --grep's patterns, whose matches coloured text shows in reverse video and JSON objects
    // list as "matches"; none: no marks.
    Regexes marks;
};

// Reads --color's value ("always", "never" or "auto"); false for any other word.
bool colour_when_of(const std::string& word, ColourWhen& when);

// Whether text lines get colour codes: `given` points to --color's value, or is null when none
// was given; then a non-empty NO_COLOR means no colour, and g_colour_default decides otherwise.
bool colour_wanted(const ColourWhen* given);
