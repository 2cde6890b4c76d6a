// The words of a command line as the common options (framework/options.cpp) and the console
// command (app/console/command.cpp) both read them: prefixes, an option with its value, and a
// number.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

// `s` begins with `prefix`.
bool bk_begins_with(const std::string& s, const std::string& prefix);

// `arg` is the option `name` itself or `name=...`.
bool bk_names_option(const std::string& arg, const std::string& name);

// True when args[i] is `name` or `name=...`. Then `value` is the text after "=", or for the bare
// form the next argument whatever it looks like (consumed: i advances); `has_value` is false for a
// bare option with no argument after it. False, and nothing changed, for any other argument.
bool bk_option_with_value(const std::vector<std::string>& args, size_t& i, const std::string& name,
                          std::string& value, bool& has_value);

// The number that strtod reads at the start of `text` (0 when none); `whole` tells whether nothing
// is left after it (so an empty text is whole).
double bk_leading_number(const std::string& text, bool& whole);
