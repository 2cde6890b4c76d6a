// Making the folders that lead to a path, the same on every system but for the separators.
#include <cstring>

#include "framework/platform.h"
#include "framework/platform/internal.h"

static bool is_separator(char c) { return c && std::strchr(kPathSeparators, c) != nullptr; }

void bk_make_parent_dirs(const std::string& path) {
    std::string::size_type last = path.find_last_of(kPathSeparators);
    if (last == std::string::npos || last == 0) return;
    std::string prefix;
    for (std::string::size_type i = 0; i <= last; ++i) {
        if (i < last && !is_separator(path[i])) {
            prefix += path[i];
            continue;
        }
        if (!prefix.empty() && prefix != ".") bk_make_dir(prefix);
        prefix += path[i];  // the separator as written
    }
}
