#include "framework/utf8.h"

namespace {

bool is_continuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// The sequence length a lead byte announces, and the smallest value it may encode.
int lead_length(unsigned char c, char32_t& least) {
    if (c < 0x80) return least = 0, 1;
    if ((c & 0xE0) == 0xC0) return least = 0x80, 2;
    if ((c & 0xF0) == 0xE0) return least = 0x800, 3;
    if ((c & 0xF8) == 0xF0) return least = 0x10000, 4;
    return 0;
}

// Decodes the sequence that starts s[0, size), or reports 0 for a bad byte there.
int decode_at(const char* s, size_t size, char32_t& out) {
    if (size == 0) return 0;
    auto c = static_cast<unsigned char>(s[0]);
    char32_t least = 0;
    int n = lead_length(c, least);
    if (n == 0 || size_t(n) > size) return 0;
    char32_t value = n == 1 ? c : c & (0x7F >> n);
    for (int i = 1; i < n; ++i) {
        auto b = static_cast<unsigned char>(s[i]);
        if (!is_continuation(b)) return 0;
        value = value << 6 | (b & 0x3F);
    }
    if (value < least || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return 0;
    out = value;
    return n;
}

}  // namespace

int bk_utf8_valid_length(const char* s, size_t n) {
    char32_t ignored = 0;
    return decode_at(s, n, ignored);
}

int bk_utf8_valid_length(const std::string& text, size_t pos) {
    return pos < text.size() ? bk_utf8_valid_length(text.data() + pos, text.size() - pos) : 0;
}

char32_t bk_utf8_decode(const std::string& text, size_t& pos) {
    char32_t c = kBkReplacement;
    int n = pos < text.size() ? decode_at(text.data() + pos, text.size() - pos, c) : 0;
    pos += n > 0 ? size_t(n) : 1;
    return n > 0 ? c : kBkReplacement;
}

int bk_utf8_next(const std::string& text, int pos) {
    int size = static_cast<int>(text.size());
    if (pos >= size) return size;
    if (pos < 0) return 0;
    int n = bk_utf8_valid_length(text, size_t(pos));
    return pos + (n > 0 ? n : 1);
}

int bk_utf8_floor(const std::string& text, int pos) {
    int size = static_cast<int>(text.size());
    if (pos >= size) return size;
    if (pos <= 0) return 0;
    // A boundary is at most three bytes back: step back over continuation bytes and check that
    // the sequence found there really reaches over pos.
    for (int back = 1; back <= 3 && pos - back >= 0; ++back) {
        int start = pos - back;
        int n = bk_utf8_valid_length(text, size_t(start));
        if (n > back) return start;
        if (!is_continuation(static_cast<unsigned char>(text[size_t(start)]))) break;
    }
    return pos;
}

int bk_utf8_prev(const std::string& text, int pos) {
    if (pos <= 0) return 0;
    int size = static_cast<int>(text.size());
    if (pos > size) pos = size;
    return bk_utf8_floor(text, pos - 1);
}

int bk_utf8_count(const std::string& text) {
    int count = 0;
    for (size_t pos = 0; pos < text.size(); ++count) bk_utf8_decode(text, pos);
    return count;
}

void bk_utf8_append(std::string& out, char32_t c) {
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = kBkReplacement;
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

std::string bk_utf8_repair(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (size_t pos = 0; pos < text.size();) {
        int n = bk_utf8_valid_length(text, pos);
        if (n > 0) out.append(text, pos, size_t(n));
        else bk_utf8_append(out, kBkReplacement);
        pos += n > 0 ? size_t(n) : 1;
    }
    return out;
}

std::string bk_latin1_to_utf8(const std::string& text) {
    std::string out;
    for (char c : text) bk_utf8_append(out, static_cast<unsigned char>(c));
    return out;
}

std::string bk_utf8_to_latin1(const std::string& text) {
    std::string out;
    for (size_t pos = 0; pos < text.size();) {
        char32_t c = bk_utf8_decode(text, pos);
        out += c <= 0xFF ? char(c) : '?';
    }
    return out;
}

std::vector<XChar2b> bk_utf8_to_char2b(const std::string& text) {
    std::vector<XChar2b> out;
    out.reserve(text.size());
    for (size_t pos = 0; pos < text.size();) {
        char32_t c = bk_utf8_decode(text, pos);
        if (c > 0xFFFF) c = 0xFFFF;
        XChar2b ch;
        ch.byte1 = static_cast<unsigned char>(c >> 8);
        ch.byte2 = static_cast<unsigned char>(c & 0xFF);
        out.push_back(ch);
    }
    return out;
}
