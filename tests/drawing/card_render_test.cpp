// Card images and the small pure helpers, without a display.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "framework/design.h"
#include "widgets/xf_draw.h"

namespace {

xf::CardSpec plain_card(int w, int h) {
    xf::CardSpec s;
    s.width = w;
    s.height = h;
    s.top = Srgb{0, 0, 0};
    s.bottom = Srgb{250, 100, 50};
    s.border = Srgb{255, 255, 255};
    s.backdrop = Srgb{200, 100, 50};
    return s;
}

uint32_t at(const std::vector<uint32_t>& img, int w, int margin, int px, int py) {
    return img[static_cast<size_t>(py + margin) * w + (px + margin)];
}

TEST(CardRender, MarginIsTwoWithoutShadow) {
    xf::CardSpec s = plain_card(20, 10);
    int w = 0, h = 0;
    std::vector<uint32_t> img = xf::render_card_rgba(s, w, h);
    EXPECT_EQ(w, 24);
    EXPECT_EQ(h, 14);
    ASSERT_EQ(img.size(), 24u * 14u);
    EXPECT_EQ(xf::card_margin(s), 2);
    EXPECT_EQ(img[0], 0u) << "a pixel never touched stays transparent";
    EXPECT_EQ(at(img, w, 2, -1, 5), 0u);
}

TEST(CardRender, MarginHoldsTheShadow) {
    xf::CardSpec s = plain_card(20, 10);
    s.shadow_dy = -6;
    s.shadow_blur = 16;
    s.shadow_alpha = 0.3;
    int w = 0, h = 0;
    xf::render_card(s, w, h);
    EXPECT_EQ(xf::card_margin(s), 24);
    EXPECT_EQ(w, 20 + 48);
    EXPECT_EQ(h, 10 + 48);
}

// A square card without border or shadow is exactly its rectangle of gradient rows.
TEST(CardRender, SquareCardIsItsGradientRows) {
    xf::CardSpec s = plain_card(8, 6);
    int w = 0, h = 0;
    std::vector<uint32_t> img = xf::render_card_rgba(s, w, h);
    EXPECT_EQ(at(img, w, 2, 0, 0), 0xFF000000u);  // top colour
    EXPECT_EQ(at(img, w, 2, 3, 2), 0xFF642814u);  // 2/5 of the way: 100, 40, 20
    EXPECT_EQ(at(img, w, 2, 7, 5), 0xFFFA6432u);  // bottom colour
    EXPECT_EQ(at(img, w, 2, 8, 3), 0u);           // right of the card
    EXPECT_EQ(at(img, w, 2, 3, -1), 0u);          // above it
    std::vector<uint32_t> opaque = xf::render_card(s, w, h);
    EXPECT_EQ(at(opaque, w, 2, 3, 2), 0x642814u);
    EXPECT_EQ(at(opaque, w, 2, 8, 3), 0xC86432u) << "the backdrop around the card";
}

TEST(CardRender, BorderBlendsHalfwayOnTheEdgePixel) {
    xf::CardSpec s = plain_card(8, 6);
    s.border_width = 1;
    int w = 0, h = 0;
    std::vector<uint32_t> img = xf::render_card_rgba(s, w, h);
    // Row 2 is (100, 40, 20); the edge pixel is half way to white, the next one untouched.
    EXPECT_EQ(at(img, w, 2, 0, 2), 0xFFB2948Au);  // lround(177.5, 147.5, 137.5)
    EXPECT_EQ(at(img, w, 2, 1, 2), 0xFF642814u);
}

TEST(CardRender, ShadowFallsBelowTheCard) {
    xf::CardSpec s = plain_card(20, 10);
    s.shadow_dy = 4;
    s.shadow_blur = 4;
    s.shadow_alpha = 0.5;
    int w = 0, h = 0;
    int m = xf::card_margin(s);
    ASSERT_EQ(m, 10);
    std::vector<uint32_t> img = xf::render_card_rgba(s, w, h);
    EXPECT_EQ(at(img, w, m, 10, 11), 0x80000000u) << "full shadow: black at alpha 128";
    EXPECT_EQ(at(img, w, m, 10, -2), 0u) << "nothing above the card";
    std::vector<uint32_t> opaque = xf::render_card(s, w, h);
    EXPECT_EQ(at(opaque, w, m, 10, 11), 0x643219u) << "backdrop (200, 100, 50) at half strength";
    EXPECT_EQ(at(opaque, w, m, 10, -2), 0xC86432u);
}

TEST(CardRender, RoundedCornerIsTransparentAndEdgesPartlyCovered) {
    xf::CardSpec s = plain_card(40, 20);
    s.radius = 8;
    int w = 0, h = 0;
    std::vector<uint32_t> img = xf::render_card_rgba(s, w, h);
    EXPECT_EQ(at(img, w, 2, 0, 0), 0u);
    EXPECT_EQ(at(img, w, 2, 20, 0) >> 24, 255u);
    uint32_t arc = at(img, w, 2, 2, 2) >> 24;  // on the corner's curve
    EXPECT_GT(arc, 0u);
    EXPECT_LT(arc, 255u);
}

TEST(DrawHelpers, FitText) {
    SStyle s;  // null font: 8 pixels a byte
    struct Case {
        std::string text;
        int width;
        std::string want;
    } cases[] = {
        {"abcdef", 0, ""},       {"abcdef", -5, ""},        {"abc", 24, "abc"},
        {"abcdef", 23, "ab"},    {"abcdef", 24, "..."},     {"abcdef", 40, "ab..."},
        {"abcdef", 47, "ab..."}, {"abcdefg", 48, "abc..."}, {"", 10, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(xf::fit_text(s, c.text, c.width), c.want) << c.text << " in " << c.width;
}

TEST(DrawHelpers, DesignActiveFollowsRecordAndBriskRounded) {
    xf::Design saved = xf::design_ref();
    struct Case {
        bool enabled;
        const char* rounded;  // null: unset
        bool want;
    } cases[] = {
        {false, nullptr, false}, {true, nullptr, true}, {true, "0", false}, {true, "off", false},
        {true, "OFF", true},     {true, "", true},      {true, "no", true}, {false, "1", false},
    };
    for (const Case& c : cases) {
        xf::design_ref().enabled = c.enabled;
        if (c.rounded) setenv("BRISK_ROUNDED", c.rounded, 1);
        else unsetenv("BRISK_ROUNDED");
        EXPECT_EQ(xf::design_active(), c.want) << (c.rounded ? c.rounded : "(unset)");
    }
    unsetenv("BRISK_ROUNDED");
    xf::design_ref() = saved;
}

TEST(DrawHelpers, RadiusAndCardColours) {
    xf::Design saved = xf::design_ref();
    xf::design_ref() = xf::Design{};
    EXPECT_EQ(xf::design_font_size(nullptr), 16);
    EXPECT_EQ(xf::control_radius(nullptr, 0, 0, 200, 60), 8);   // 16 x 0.5
    EXPECT_EQ(xf::control_radius(nullptr, 0, 0, 200, 90), 18);  // tall: 16 x 1.1
    EXPECT_EQ(xf::control_radius(nullptr, 0, 0, 300, 40), 18);  // wide
    EXPECT_EQ(xf::control_radius(nullptr, 0, 0, 10, 6), 3);     // half the smaller side
    EXPECT_EQ(xf::control_radius(nullptr, 0, 0, -4, 6), 0);
    Srgb up = xf::card_lighten(Srgb{100, 0, 255});
    Srgb down = xf::card_darken(Srgb{100, 0, 255});
    EXPECT_EQ(up.r, 111);  // 100 + 155 x 0.07 = 110.85
    EXPECT_EQ(up.g, 18);   // 17.85
    EXPECT_EQ(up.b, 255);
    EXPECT_EQ(down.r, 95);
    EXPECT_EQ(down.g, 0);
    EXPECT_EQ(down.b, 242);  // 255 - 12.75 = 242.25
    xf::design_ref() = saved;
}

}  // namespace
