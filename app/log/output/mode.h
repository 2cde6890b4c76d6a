// How the console command writes the lines it shows: coloured text, plain text or JSON Lines.
// The mode is decided once per command and passed by value; it is small on purpose.
#pragma once

#include <string>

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
};

// Reads --color's value ("always", "never" or "auto"); false for any other word.
bool colour_when_of(const std::string& word, ColourWhen& when);

// Whether text lines get colour codes: `given` points to --color's value, or is null when none
// was given; then a non-empty NO_COLOR means no colour, and g_colour_default decides otherwise.
bool colour_wanted(const ColourWhen* given);
