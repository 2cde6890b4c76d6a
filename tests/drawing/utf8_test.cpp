// UTF-8 as the widgets count and draw it: decoding with one U+FFFD per bad byte, the character
// boundaries, repair, Latin-1 both ways and the 16-bit characters of Xlib's text calls; and the
// text-width cache measuring characters.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/utf8.h"
#include "framework/xf_cache.h"

namespace {

struct DecodeCase {
    const char* name;
    std::string text;
    std::u32string chars;
};

std::u32string decode_all(const std::string& text) {
    std::u32string out;
    for (size_t pos = 0; pos < text.size();) out += bk_utf8_decode(text, pos);
    return out;
}

TEST(Utf8, DecodesWithOneReplacementPerBadByte) {
    // clang-format off
    const DecodeCase cases[] = {
        {"ascii", "ab", U"ab"},
        {"two, three and four bytes", "\xc3\xa9\xd0\x96\xe2\x9c\x93\xf0\x9f\x98\x80",
         U"\u00e9\u0416\u2713\U0001F600"},
        {"a stray continuation byte", "a\x80z", U"a\ufffdz"},
        {"a lead byte without its continuation", "\xc3z", U"\ufffdz"},
        {"a cut sequence at the end", "\xe2\x82", U"\ufffd\ufffd"},
        {"overlong", "\xc0\xaf\xe0\x80\xaf", U"\ufffd\ufffd\ufffd\ufffd\ufffd"},
        {"surrogate", "\xed\xa0\x80", U"\ufffd\ufffd\ufffd"},
        {"above U+10FFFF", "\xf4\x90\x80\x80", U"\ufffd\ufffd\ufffd\ufffd"},
        {"0xFF", "\xff", U"\ufffd"},
        {"NUL is a character", std::string("\0", 1), std::u32string(1, U'\0')},
    };
    // clang-format on
    for (const DecodeCase& c : cases) {
        EXPECT_EQ(decode_all(c.text), c.chars) << c.name;
        EXPECT_EQ(bk_utf8_count(c.text), int(c.chars.size())) << c.name;
        std::string again;
        for (char32_t ch : c.chars) bk_utf8_append(again, ch);
        EXPECT_EQ(bk_utf8_repair(c.text), again) << c.name;
    }
}

TEST(Utf8, BoundariesStepOverWholeCharacters) {
    const std::string t = "a\xc3\xa9\xff\xe2\x9c\x93";       // a, e acute, a bad byte, check mark
    const std::vector<int> next = {1, 3, 3, 4, 7, 6, 7, 7};  // inside a character: byte by byte
    const std::vector<int> floor = {0, 1, 1, 3, 4, 4, 4, 7};
    for (int i = 0; i <= 7; ++i) {
        EXPECT_EQ(bk_utf8_next(t, i), next[size_t(i)]) << i;
        EXPECT_EQ(bk_utf8_floor(t, i), floor[size_t(i)]) << i;
    }
    EXPECT_EQ(bk_utf8_prev(t, 7), 4);
    EXPECT_EQ(bk_utf8_prev(t, 4), 3);
    EXPECT_EQ(bk_utf8_prev(t, 3), 1);
    EXPECT_EQ(bk_utf8_prev(t, 1), 0);
    EXPECT_EQ(bk_utf8_prev(t, 0), 0);
    EXPECT_EQ(bk_utf8_next(t, -3), 0);
    EXPECT_EQ(bk_utf8_floor(t, 99), 7);
}

TEST(Utf8, Latin1BothWaysAndTheCharactersOfXlib) {
    EXPECT_EQ(bk_latin1_to_utf8("caf\xe9"), "caf\xc3\xa9");
    EXPECT_EQ(bk_utf8_to_latin1("caf\xc3\xa9 \xd0\x96"), "caf\xe9 ?");
    std::vector<XChar2b> chars = bk_utf8_to_char2b("A\xd0\x96\xff\xf0\x9f\x98\x80");
    ASSERT_EQ(chars.size(), 4u);
    const unsigned want[4][2] = {{0, 'A'}, {0x04, 0x16}, {0xFF, 0xFD}, {0xFF, 0xFF}};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(chars[i].byte1, want[i][0]) << i;
        EXPECT_EQ(chars[i].byte2, want[i][1]) << i;
    }
}

TEST(Utf8, WidthsWithoutAFontCountCharacters) {
    EXPECT_EQ(xf::text_width_cached(nullptr, "caf\xc3\xa9"), 32);
    EXPECT_EQ(xf::text_width_cached(nullptr, "\xff\xfe"), 16);
}

}  // namespace
