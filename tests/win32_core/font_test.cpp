// Font names mapped to Windows faces, and text measured and drawn. Wine may substitute the faces,
// so the mapping is read back from the font's own LOGFONT and metrics are checked by relations.
// misc-fixed 13 comes from glyph tables instead (glyph_font_test.cpp).
#include "tests/win32_core/win32_core_support.h"

#include <cstring>

namespace {

using FontTest = BackendTest;

LOGFONTW logfont_of(const XFontStruct* f) {
    LOGFONTW lf{};
    GetObjectW(bkw::g_fonts.at(f->fid).hfont, sizeof lf, &lf);
    return lf;
}

struct Mapping {
    const char* name;
    const wchar_t* face;
    int pixels;
    int weight;
    bool italic;
};

TEST_F(FontTest, NamesMapToFaceSizeWeightAndSlant) {
    const Mapping cases[] = {
        {nullptr, L"Consolas", 13, FW_NORMAL, false},
        {"fixed", L"Consolas", 13, FW_NORMAL, false},
        {"-adobe-courier-bold-r-normal--18-*-*-*-*-*-*-*", L"Consolas", 18, FW_BOLD, false},
        {"-adobe-helvetica-medium-o-normal--14-*", L"Tahoma", 14, FW_NORMAL, false},
        {"-adobe-times-bold-i-normal--20-*", L"Tahoma", 20, FW_BOLD, true},
        {"DejaVu Sans Mono", L"Consolas", 13, FW_NORMAL, false},
        {"sans bold", L"Tahoma", 13, FW_BOLD, false},
        {"-misc-fixed-medium-r-normal--*-*", L"Consolas", 13, FW_NORMAL, false},
        {"-misc-fixed-medium-r-normal--0-*", L"Consolas", 13, FW_NORMAL, false},
        {"-misc-Fixed-medium-r-normal--16-*", L"Consolas", 16, FW_NORMAL, false},
        {"Helvetica Oblique", L"Tahoma", 13, FW_NORMAL, true},
    };
    for (const Mapping& m : cases) {
        SCOPED_TRACE(m.name ? m.name : "(null)");
        XFontStruct* f = XLoadQueryFont(dpy, m.name);
        ASSERT_NE(f, nullptr);
        LOGFONTW lf = logfont_of(f);
        EXPECT_STREQ(lf.lfFaceName, m.face);
        EXPECT_EQ(lf.lfHeight, -m.pixels);
        EXPECT_EQ(lf.lfWeight, m.weight);
        EXPECT_EQ(lf.lfItalic != 0, m.italic);
        bool mono = std::wcscmp(m.face, L"Consolas") == 0;
        EXPECT_EQ(lf.lfPitchAndFamily, mono ? 0x31 : 0x22);
        EXPECT_EQ(lf.lfQuality, CLEARTYPE_QUALITY);
        XFreeFont(dpy, f);
    }
}

TEST_F(FontTest, EachLoadTakesTheNextId) {
    XFontStruct* a = XLoadQueryFont(dpy, "fixed");
    XFontStruct* b = XLoadQueryFont(dpy, "fixed");
    ASSERT_TRUE(a && b);
    EXPECT_EQ(b->fid, a->fid + 1);
    EXPECT_NE(a, b);  // loads are not shared
}

TEST_F(FontTest, MetricsFollowTheFace) {
    XFontStruct* mono = XLoadQueryFont(dpy, "fixed");
    XFontStruct* big = XLoadQueryFont(dpy, "-misc-fixed-medium-r-normal--26-*");
    XFontStruct* prop = XLoadQueryFont(dpy, "-adobe-helvetica-medium-r-normal--13-*");
    ASSERT_TRUE(mono && big && prop);
    for (XFontStruct* f : {mono, big, prop}) {
        EXPECT_GT(f->ascent, 0);
        EXPECT_GT(f->descent, 0);
        EXPECT_EQ(f->max_bounds.ascent, f->ascent);
        EXPECT_EQ(f->min_bounds.descent, f->descent);
        EXPECT_EQ(f->min_char_or_byte2, 32u);
        EXPECT_EQ(f->max_char_or_byte2, 255u);
        EXPECT_EQ(f->per_char, nullptr);
    }
    EXPECT_GE(mono->ascent + mono->descent, 13);
    EXPECT_GT(big->ascent, mono->ascent);
    EXPECT_EQ(mono->min_bounds.width, mono->max_bounds.width);
    EXPECT_EQ(mono->max_bounds.width, XTextWidth(mono, "M", 1));
    EXPECT_LE(prop->min_bounds.width, prop->max_bounds.width);
    EXPECT_LE(XTextWidth(prop, "M", 1), prop->max_bounds.width);
}

TEST_F(FontTest, TextWidthCountsBytesAsUtf8) {
    XFontStruct* f = XLoadQueryFont(dpy, "fixed");
    ASSERT_NE(f, nullptr);
    int m = XTextWidth(f, "M", 1);
    EXPECT_GT(m, 0);
    EXPECT_EQ(XTextWidth(f, "MMxx", 2), 2 * m);  // only count bytes are read
    EXPECT_EQ(XTextWidth(f, "\xc3\xa9", 2), m);  // one two-byte character, one glyph
    EXPECT_EQ(XTextWidth(f, "M", 0), 0);
    EXPECT_EQ(XTextWidth(f, nullptr, 3), 0);
    EXPECT_EQ(XTextWidth(nullptr, "M", 1), 0);
}

TEST_F(FontTest, TextWidth16CountsCharacters) {
    XFontStruct* f = XLoadQueryFont(dpy, "fixed");
    ASSERT_NE(f, nullptr);
    const XChar2b chars[] = {{0, 'M'}, {0x04, 0x16}, {0, 0xE9}};  // M, Zhe, e acute
    int m = XTextWidth(f, "M", 1);
    EXPECT_EQ(XTextWidth16(f, chars, 1), m);
    EXPECT_EQ(XTextWidth16(f, chars, 3), XTextWidth(f, "M\xd0\x96\xc3\xa9", 5));
    EXPECT_EQ(XTextWidth16(f, chars, 0), 0);
    EXPECT_EQ(XTextWidth16(f, nullptr, 2), 0);
    EXPECT_EQ(XTextWidth16(nullptr, chars, 1), 0);
}

TEST_F(FontTest, AFreedFontFallsBackToItsMaximumWidth) {
    XFontStruct* f = XLoadQueryFont(dpy, "-adobe-helvetica-medium-r-normal--13-*");
    ASSERT_NE(f, nullptr);
    XFontStruct copy = *f;
    EXPECT_EQ(XFreeFont(dpy, f), 1);
    EXPECT_EQ(bkw::g_fonts.count(copy.fid), 0u);
    EXPECT_EQ(XTextWidth(&copy, "abc", 3), 3 * copy.max_bounds.width);
    EXPECT_EQ(XFreeFont(dpy, &copy), 1);  // not registered: nothing changes
    EXPECT_EQ(XFreeFont(dpy, nullptr), 0);
}

TEST_F(FontTest, CloseDisplayReleasesFontsButIdsGoOn) {
    XFontStruct* f = XLoadQueryFont(dpy, "fixed");
    ASSERT_NE(f, nullptr);
    Font before = f->fid;
    XCloseDisplay(dpy);
    EXPECT_TRUE(bkw::g_fonts.empty());
    dpy = XOpenDisplay(nullptr);
    XFontStruct* g = XLoadQueryFont(dpy, "fixed");
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->fid, before + 1);
}

class TextTest : public BackendTest {
protected:
    void SetUp() override {
        BackendTest::SetUp();
        font = XLoadQueryFont(dpy, "-misc-fixed-medium-r-normal--20-*");
        pm = canvas(kW, kH, kBack);
        gc = XCreateGC(dpy, pm, 0, nullptr);
        XSetForeground(dpy, gc, 0xffffff);
        XSetBackground(dpy, gc, 0x00ff00);
        XSetFont(dpy, gc, font->fid);
    }
    // Rows that hold any changed pixel, lowest and highest.
    void ink_rows(int& top, int& bottom) {
        std::vector<uint32_t> px = pixels(pm, kW, kH);
        top = kH, bottom = -1;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x)
                if (px[size_t(y * kW + x)] != kBack) {
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
    }
    static constexpr int kW = 60, kH = 40;
    static constexpr uint32_t kBack = 0x123456;
    XFontStruct* font = nullptr;
    Pixmap pm = 0;
    GC gc = nullptr;
};

TEST_F(TextTest, DrawStringPutsTheBaselineOnY) {
    EXPECT_EQ(XDrawString(dpy, pm, gc, 5, 20, "MEH", 3), 1);
    int top, bottom;
    ink_rows(top, bottom);
    EXPECT_EQ(bottom, 19);  // capitals stand on the baseline row's upper edge
    EXPECT_LE(top, 20 - 10);
    EXPECT_GE(top, 20 - font->ascent);
}

TEST_F(TextTest, DrawString16DrawsWhatTheUtf8CallDraws) {
    const XChar2b chars[] = {{0, 'c'}, {0, 0xE9}, {0x04, 0x16}};
    EXPECT_EQ(XDrawString16(dpy, pm, gc, 5, 20, chars, 3), 1);
    std::vector<uint32_t> wide = pixels(pm, kW, kH);
    XSetForeground(dpy, gc, kBack);
    XFillRectangle(dpy, pm, gc, 0, 0, kW, kH);
    XSetForeground(dpy, gc, 0xffffff);
    EXPECT_EQ(XDrawString(dpy, pm, gc, 5, 20, "c\xc3\xa9\xd0\x96", 5), 1);
    EXPECT_EQ(pixels(pm, kW, kH), wide);
    EXPECT_NE(wide, std::vector<uint32_t>(size_t(kW * kH), kBack));
    EXPECT_EQ(XDrawString16(dpy, pm, gc, 5, 20, nullptr, 1), 0);
}

TEST_F(TextTest, ImageStringPaintsNoBackgroundBox) {
    EXPECT_EQ(XDrawImageString(dpy, pm, gc, 5, 20, "MEH", 3), 1);
    EXPECT_EQ(count(pm, kW, kH, 0x00ff00), 0);
    int top, bottom;
    ink_rows(top, bottom);
    EXPECT_EQ(bottom, 19);  // the descent rows of the cell stay untouched
}

TEST_F(TextTest, TextIsClippedByTheGc) {
    XRectangle r{0, 0, 1, 1};
    XSetClipRectangles(dpy, gc, 0, 0, &r, 1, Unsorted);
    EXPECT_EQ(XDrawString(dpy, pm, gc, 5, 20, "MEH", 3), 1);
    int top, bottom;
    ink_rows(top, bottom);
    EXPECT_EQ(bottom, -1);
}

TEST_F(TextTest, RefusalsAndTheDefaultGc) {
    EXPECT_EQ(XDrawString(dpy, 999, gc, 5, 20, "M", 1), 0);
    EXPECT_EQ(XDrawString(dpy, pm, gc, 5, 20, nullptr, 1), 0);
    EXPECT_EQ(XDrawString(dpy, pm, nullptr, 5, 20, "M", 1), 1);  // the default GC: black text
    EXPECT_GT(count(pm, kW, kH, 0), 0);
    XFreeFont(dpy, font);
    EXPECT_EQ(XDrawString(dpy, pm, gc, 30, 30, "M", 1), 1);  // the DC's own font then
}

TEST(Widen, ConvertsUtf8UpToTheFirstNul) {
    EXPECT_EQ(bkw::widen(nullptr), L"");
    EXPECT_EQ(bkw::widen(""), L"");
    EXPECT_EQ(bkw::widen("Gr\xc3\xbc\xc3\x9f"
                         "e"),
              L"Gr\u00fc\u00dfe");
    EXPECT_EQ(bkw::widen("ab\0cd"), L"ab");
}

}  // namespace
