#include "framework/option_words.h"

#include <cstdlib>

bool bk_begins_with(const std::string& s, const std::string& prefix) {
    return s.compare(0, prefix.size(), prefix) == 0;
}

bool bk_names_option(const std::string& arg, const std::string& name) {
    return arg == name || bk_begins_with(arg, name + "=");
}

bool bk_option_with_value(const std::vector<std::string>& args, size_t& i, const std::string& name,
                          std::string& value, bool& has_value) {
    const std::string& arg = args[i];
    if (bk_begins_with(arg, name + "=")) {
        value = arg.substr(name.size() + 1);
        has_value = true;
        return true;
    }
    if (arg != name) return false;
    has_value = i + 1 < args.size();
    if (has_value) value = args[++i];
    return true;
}

double bk_leading_number(const std::string& text, bool& whole) {
    const char* begin = text.c_str();
    char* end = nullptr;
    const double d = std::strtod(begin, &end);
    whole = end == begin + text.size();
    return d;
}
