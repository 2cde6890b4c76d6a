// The severity tags of console text read back: the rank whose tag ("[err] " and so on) begins
// each hard line, as the console command writes it before a kernel line; -1 for a line without
// one (the summary line, an error line). The tests hold the ranks a result carries against it.
#pragma once

#include <string>
#include <vector>

#include "app/log/severity.h"

namespace support {

// The rank whose tag "[name] " begins text[start, end), or -1.
inline int tag_rank(const std::string& text, size_t start, size_t end) {
    for (int rank = 0; rank < 8; ++rank) {
        std::string tag = std::string("[") + levels[rank] + "] ";
        if (end - start >= tag.size() && text.compare(start, tag.size(), tag) == 0) return rank;
    }
    return -1;
}

inline std::vector<int> line_levels(const std::string& text) {
    std::vector<int> ranks;
    size_t start = 0;
    for (;;) {
        size_t nl = text.find('\n', start);
        size_t end = nl == std::string::npos ? text.size() : nl;
        ranks.push_back(tag_rank(text, start, end));
        if (nl == std::string::npos) return ranks;
        start = nl + 1;
    }
}

}  // namespace support
