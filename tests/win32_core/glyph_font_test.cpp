// misc-fixed 13 in the backend: the names that X resolves to it load the glyph tables made from
// the installed X fonts, measured by their 7-pixel cells and drawn pixel for pixel as the table
// has them, within the GC's clip rectangles.
#include "tests/win32_core/win32_core_support.h"

#include "backend_win32/glyph_table.h"

namespace {

using bkw::GlyphFont;
using bkw::kFixed13;
using bkw::kFixed13Bold;

TEST(GlyphTable, NamesAsXResolvesThem) {
    const struct {
        const char* name;
        const GlyphFont* font;
    } cases[] = {
        {"-misc-fixed-medium-r-normal--13-*", &kFixed13},  // the window's font
        {"-misc-fixed-medium-r-normal--13-*-iso10646-1", &kFixed13},
        {"-misc-fixed-bold-r-normal--13-*-iso10646-1", &kFixed13Bold},
        {"-MISC-Fixed-Medium-R-Normal--13-120-75-75-C-70-ISO10646-1", &kFixed13},
        {"-misc-fixed-medium-r-normal--13-*-iso8859-1", &kFixed13},
        {"-misc-fixed-bold-r-normal--13-120-*-*-c-70-iso8859-1", &kFixed13Bold},
        {"-misc-fixed-medium-r-normal--13-120-75-75-c-80-iso10646-1", nullptr},  // 8x13
        {"-misc-fixed-medium-r-normal--13-*-koi8-r", nullptr},
        {"-misc-fixed-medium-r-semicondensed--13-*", nullptr},  // 6x13
        {"-misc-fixed-medium-r-normal--*-*", nullptr},          // X takes another size first
        {"-misc-fixed-medium-r-normal--20-*", nullptr},
        {"fixed", nullptr},
        {"", nullptr},
        {nullptr, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name ? c.name : "(null)");
        EXPECT_EQ(bkw::glyph_font_named(c.name), c.font);
    }
}

TEST(GlyphTable, TheIso10646FontsWithTheirGlyphs) {
    EXPECT_STREQ(kFixed13.name, "-misc-fixed-medium-r-normal--13-120-75-75-c-70-iso10646-1");
    EXPECT_STREQ(kFixed13Bold.name, "-misc-fixed-bold-r-normal--13-120-75-75-c-70-iso10646-1");
    for (const GlyphFont* f : {&kFixed13, &kFixed13Bold}) {
        EXPECT_EQ(f->width, 7);
        EXPECT_EQ(f->ascent, 11);
        EXPECT_EQ(f->descent, 2);
        EXPECT_GT(f->count, 900u);
        for (uint32_t code : {0x41u, 0xe9u, 0x436u /* Cyrillic zhe */, 0x3b1u /* Greek alpha */})
            EXPECT_NE(bkw::glyph_rows(*f, code), nullptr) << std::hex << code;
        // A code the font lacks draws the default character.
        EXPECT_EQ(bkw::glyph_rows(*f, 0x10fffe), bkw::glyph_rows(*f, f->default_code));
    }
    EXPECT_GT(kFixed13.count, kFixed13Bold.count);  // the medium font has more scripts
    EXPECT_NE(std::string(reinterpret_cast<const char*>(bkw::glyph_rows(kFixed13, 'A')), 13),
              std::string(reinterpret_cast<const char*>(bkw::glyph_rows(kFixed13Bold, 'A')), 13));
}

TEST(GlyphTable, PatternsMatchAsX) {
    const struct {
        const char* pattern;
        const char* name;
        bool matches;
    } cases[] = {
        {"a*c", "abbbc", true}, {"a*c", "ac", true}, {"a?c", "abc", true},  {"a?c", "ac", false},
        {"*", "", true},        {"A*", "abc", true}, {"a*d", "abc", false}, {"abc", "abcd", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(bkw::font_name_matches(c.pattern, c.name), c.matches)
            << c.pattern << " " << c.name;
}

constexpr int kW = 40, kH = 20;
constexpr uint32_t kInk = 0x102030, kBack = 0xf0f0f0;

class GlyphTextTest : public BackendTest {
protected:
    void SetUp() override {
        BackendTest::SetUp();
        font = XLoadQueryFont(dpy, "-misc-fixed-medium-r-normal--13-*");
        ASSERT_NE(font, nullptr);
        pm = canvas(kW, kH, kBack);
        gc = XCreateGC(dpy, pm, 0, nullptr);
        XSetForeground(dpy, gc, kInk);
        XSetFont(dpy, gc, font->fid);
    }
    // Whether the glyph of code, drawn with its origin at (ox, baseline), sets (x, y).
    static bool ink(uint32_t code, int ox, int baseline, int x, int y) {
        const uint8_t* rows = bkw::glyph_rows(kFixed13, code);
        int c = x - ox, r = y - (baseline - kFixed13.ascent);
        return c >= 0 && c < 7 && r >= 0 && r < 13 && (rows[r] & (0x80 >> c));
    }
    XFontStruct* font = nullptr;
    Pixmap pm = 0;
    GC gc = nullptr;
};

TEST_F(GlyphTextTest, CellsOfSevenPixelsAndThirteenRows) {
    EXPECT_EQ(font->ascent, 11);
    EXPECT_EQ(font->descent, 2);
    EXPECT_EQ(font->min_bounds.width, 7);
    EXPECT_EQ(font->max_bounds.width, 7);
    EXPECT_EQ(XTextWidth(font, "hello", 5), 35);
    EXPECT_EQ(XTextWidth(font, "caf\xc3\xa9", 5), 28);  // four characters
    EXPECT_EQ(bkw::g_fonts.at(font->fid).hfont, nullptr);
    EXPECT_EQ(XFreeFont(dpy, font), 1);
    font = nullptr;
}

TEST_F(GlyphTextTest, DrawsTheTablesPixelsAndNothingElse) {
    XDrawString(dpy, pm, gc, 3, 14, "A\xc3\xa9", 3);
    EXPECT_EQ(mismatches(pm, kW, kH, kInk,
                         [](int x, int y) {
                             return ink('A', 3, 14, x, y) || ink(0xe9, 10, 14, x, y);
                         }),
              "");
    EXPECT_EQ(count(pm, kW, kH, kInk) + count(pm, kW, kH, kBack), kW * kH);
}

TEST_F(GlyphTextTest, StaysWithinTheClipRectanglesAndTheDrawable) {
    XRectangle left{0, 0, 6, kH};
    XSetClipRectangles(dpy, gc, 0, 0, &left, 1, Unsorted);
    XDrawString(dpy, pm, gc, 3, 14, "AA", 2);
    EXPECT_EQ(mismatches(pm, kW, kH, kInk,
                         [](int x, int y) { return x < 6 && ink('A', 3, 14, x, y); }),
              "");
    XSetClipMask(dpy, gc, None);
    XDrawString(dpy, pm, gc, -3, 5, "MMMMMMMMMMMM", 12);  // past every edge: no crash
    EXPECT_GT(count(pm, kW, kH, kInk), 0);
}

// The 16-bit calls take the same table: ISO 10646 codes beyond Latin-1, and the bold font.
TEST_F(GlyphTextTest, SixteenBitTextDrawsFromTheTableToo) {
    const XChar2b zhe_a[2] = {{0x04, 0x36}, {0x00, 'A'}};
    EXPECT_EQ(XTextWidth16(font, zhe_a, 2), 14);
    XDrawString16(dpy, pm, gc, 3, 14, zhe_a, 2);
    EXPECT_EQ(mismatches(pm, kW, kH, kInk,
                         [](int x, int y) {
                             return ink(0x436, 3, 14, x, y) || ink('A', 10, 14, x, y);
                         }),
              "");
    XFontStruct* bold = XLoadQueryFont(dpy, "-misc-fixed-bold-r-normal--13-*-iso10646-1");
    ASSERT_NE(bold, nullptr);
    EXPECT_EQ(bkw::g_fonts.at(bold->fid).glyphs, &kFixed13Bold);
    EXPECT_EQ(XTextWidth16(bold, zhe_a, 2), 14);
}

}  // namespace
