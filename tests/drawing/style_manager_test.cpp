// Registering, resolving and choosing the fallback style.
#include "tests/support/xvfb.h"

#include <string>

#include "framework/style.h"
#include "framework/xf_cache.h"

namespace {

class StyleManager : public support::XvfbTest {
protected:
    void SetUp() override {
        support::XvfbTest::SetUp();
        m.display = dpy;
        m.screen = DefaultScreen(dpy);
        m.gc = DefaultGC(dpy, m.screen);
    }
    void add(const std::string& name, Srgb bg, const std::string& font = "fixed") {
        m.add_style_ex(name, bg, Srgb{1, 2, 3}, Srgb{4, 5, 6}, Srgb{7, 8, 9}, 6, 2, font);
    }
    SStyle_Manager m;
};

TEST_F(StyleManager, NothingRegisteredResolvesToTheEmptyStyle) {
    SStyle s = m.resolve("default");
    EXPECT_EQ(s.bg_pixel, 0u);
    EXPECT_EQ(s.fg.r, 0);
    EXPECT_FALSE(s.has_rgb);
    EXPECT_EQ(s.radius, 0);
    EXPECT_EQ(s.border_width, 1);
    EXPECT_EQ(s.font, nullptr);
    EXPECT_EQ(s.name, "");
}

TEST_F(StyleManager, RegistrationAllocatesPixelsAndLoadsTheFont) {
    add("default", Srgb{0x10, 0x20, 0x30});
    ASSERT_EQ(m.styles.size(), 1u);
    SStyle s = m.resolve("default");
    EXPECT_EQ(s.name, "default");
    EXPECT_TRUE(s.has_rgb);
    EXPECT_EQ(s.bg_pixel, 0x102030u);
    EXPECT_EQ(s.active_pixel, 0x010203u);
    EXPECT_EQ(s.border_pixel, 0x040506u);
    EXPECT_EQ(s.fg_pixel, 0x070809u);
    EXPECT_EQ(s.radius, 6);
    EXPECT_EQ(s.border_width, 2);
    EXPECT_EQ(s.font, xf::load_font_cached(dpy, "fixed"));
}

TEST_F(StyleManager, UnknownOrEmptyFontFallsBackToFixed) {
    add("a", Srgb{}, "-no-such-font-*");
    add("b", Srgb{}, "");
    ASSERT_EQ(m.styles.size(), 2u);
    EXPECT_EQ(m.styles[0].font, xf::load_font_cached(dpy, "fixed"));
    EXPECT_EQ(m.styles[1].font, xf::load_font_cached(dpy, "fixed"));
}

TEST_F(StyleManager, ResolveAndSetCurrent) {
    add("default", Srgb{10, 0, 0});
    add("dark", Srgb{20, 0, 0});
    add("default", Srgb{30, 0, 0});
    struct Case {
        const char* current;  // null: leave
        const char* name;
        int want_bg;
    } cases[] = {
        {nullptr, "dark", 20}, {nullptr, "default", 10}, {nullptr, "", 10},   {nullptr, "nope", 10},
        {"dark", "", 20},      {"dark", "nope", 20},     {"missing", "", 20}, {"default", "", 10},
    };
    for (const Case& c : cases) {
        if (c.current) m.set_current(c.current);
        EXPECT_EQ(m.resolve(c.name).bg.r, c.want_bg)
            << (c.current ? c.current : "-") << " / '" << c.name << "'";
    }
    m.current = 7;
    EXPECT_EQ(m.resolve("").bg.r, 10);
    EXPECT_EQ(m.current, 0) << "an index out of range is reset";
}

}  // namespace
