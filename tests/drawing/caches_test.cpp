// The font, text-width and colour caches, their bounds and the BRISK_NO_CACHE switch.
#include "tests/support/xvfb.h"

#include <cstdlib>
#include <string>

#include "framework/xf_cache.h"

namespace {

class Caches : public support::XvfbTest {
protected:
    void SetUp() override {
        support::XvfbTest::SetUp();
        unsetenv("BRISK_NO_CACHE");
        xf::no_cache() = -1;
        xf::text_width_cache().clear();
        xf::font_cache().clear();
        xf::color_cache().clear();
        fixed = XLoadQueryFont(dpy, "fixed");
        ASSERT_NE(fixed, nullptr);
    }
    void TearDown() override {
        unsetenv("BRISK_NO_CACHE");
        xf::no_cache() = -1;
    }
    XFontStruct* fixed = nullptr;
};

TEST_F(Caches, NoCacheOnlyForExactlyOneOrOn) {
    struct Case {
        const char* value;  // null: unset
        bool bypassed;
    } cases[] = {{"1", true},   {"on", true},    {nullptr, false}, {"", false},
                 {"ON", false}, {"true", false}, {"yes", false},   {"0", false}};
    for (const Case& c : cases) {
        xf::no_cache() = -1;
        if (c.value) setenv("BRISK_NO_CACHE", c.value, 1);
        else unsetenv("BRISK_NO_CACHE");
        const char* label = c.value ? c.value : "(unset)";
        xf::text_width_cache().clear();
        xf::color_cache().clear();
        xf::font_cache().clear();
        EXPECT_EQ(xf::text_width_cached(fixed, "abc"), XTextWidth(fixed, "abc", 3)) << label;
        xf::alloc_color_cached(dpy, 0, 1, 2, 3);
        EXPECT_NE(xf::load_font_cached(dpy, "fixed"), nullptr) << label;
        EXPECT_EQ(xf::no_cache(), c.bypassed ? 1 : 0) << label;
        size_t stored = c.bypassed ? 0 : 1;
        EXPECT_EQ(xf::text_width_cache().size(), stored) << label;
        EXPECT_EQ(xf::color_cache().size(), stored) << label;
        EXPECT_EQ(xf::font_cache().size(), stored) << label;
    }
}

TEST_F(Caches, SwitchIsDecidedOnce) {
    xf::text_width_cached(fixed, "x");
    setenv("BRISK_NO_CACHE", "1", 1);
    EXPECT_FALSE(xf::cache_bypassed());
}

TEST_F(Caches, WidthCacheEmptiesPastItsBound) {
    for (int i = 0; i < 8193; ++i) xf::text_width_cached(fixed, std::to_string(i));
    EXPECT_EQ(xf::text_width_cache().size(), 8193u) << "the 8193rd width is stored";
    EXPECT_EQ(xf::text_width_cached(fixed, "0"), XTextWidth(fixed, "0", 1)) << "a hit adds none";
    EXPECT_EQ(xf::text_width_cache().size(), 8193u);
    EXPECT_EQ(xf::text_width_cached(fixed, "new"), XTextWidth(fixed, "new", 3));
    EXPECT_EQ(xf::text_width_cache().size(), 1u) << "the 8194th insert empties first";
}

TEST_F(Caches, WidthKeysJoinFontAndText) {
    XFontStruct* other = XLoadQueryFont(dpy, "cursor");  // a bare Xvfb has no other font
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(xf::text_width_cached(fixed, "same"), XTextWidth(fixed, "same", 4));
    EXPECT_EQ(xf::text_width_cached(other, "same"), XTextWidth(other, "same", 4));
    EXPECT_EQ(xf::text_width_cached(fixed, ""), 0);
    EXPECT_EQ(xf::text_width_cache().size(), 3u);
    std::string key = std::to_string(fixed->fid) + std::string(1, '\0') + "same";
    EXPECT_EQ(xf::text_width_cache().count(key), 1u);
    EXPECT_EQ(xf::text_width_cached(nullptr, "abcd"), 32) << "8 pixels a byte without a font";
    XFreeFont(dpy, other);
}

TEST_F(Caches, FontsAreCachedButFailuresAreNot) {
    XFontStruct* first = xf::load_font_cached(dpy, "fixed");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(xf::load_font_cached(dpy, "fixed"), first);
    EXPECT_EQ(xf::load_font_cached(dpy, "-no-such-font-*"), nullptr);
    EXPECT_EQ(xf::load_font_cached(dpy, ""), nullptr);
    EXPECT_EQ(xf::font_cache().size(), 1u);
}

TEST_F(Caches, ColoursAreCachedPerDisplayScreenAndValue) {
    EXPECT_EQ(xf::alloc_color_cached(dpy, 0, 0x10, 0x20, 0x30), 0x102030u);
    EXPECT_EQ(xf::alloc_color_cached(dpy, 0, 0x110, 0x20, 0x30), 0x102030u) << "low 8 bits";
    EXPECT_EQ(xf::color_cache().size(), 1u);
    EXPECT_EQ(xf::color_cache().count(std::make_tuple(dpy, 0, 0x102030u)), 1u);
}

TEST(ColourCache, FailedAllocationGivesBlackAndIsNotStored) {
    support::XvfbServer server;
    std::string err;
    ASSERT_TRUE(server.start("640x480x8", err)) << err;
    Display* dpy = support::open_display(server.display_name());
    ASSERT_NE(dpy, nullptr);
    unsigned long cell;
    while (XAllocColorCells(dpy, DefaultColormap(dpy, 0), False, nullptr, 0, &cell, 1)) {
    }
    xf::no_cache() = -1;
    xf::color_cache().clear();
    EXPECT_EQ(xf::alloc_color_cached(dpy, 0, 1, 2, 3), BlackPixel(dpy, 0));
    EXPECT_TRUE(xf::color_cache().empty());
    XCloseDisplay(dpy);
}

}  // namespace
