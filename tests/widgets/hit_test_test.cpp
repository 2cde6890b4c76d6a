// The control hit test: the rectangle with its edges, and the rounded corners while the design is
// in force (radius from the design unit: 8 for small controls, 18 for large ones).
#include "tests/widgets/design_guard.h"

#include "widgets/widget.h"

namespace {

using widgets_test::DesignGuard;

struct HitCase {
    const char* name;
    bool design;
    int x1, y1, x2, y2;
    int x, y;
    bool hit;
};

const HitCase kHitCases[] = {
    {"flat corner", false, 0, 0, 100, 34, 0, 0, true},
    {"flat far corner", false, 0, 0, 100, 34, 100, 34, true},
    {"flat right of edge", false, 0, 0, 100, 34, 101, 10, false},
    {"flat left of edge", false, 0, 0, 100, 34, -1, 10, false},
    {"flat below", false, 0, 0, 100, 34, 50, 35, false},
    {"round corner misses", true, 0, 0, 100, 34, 0, 0, false},
    {"round far corner misses", true, 0, 0, 100, 34, 100, 34, false},
    {"round just outside arc", true, 0, 0, 100, 34, 2, 2, false},
    {"round just inside arc", true, 0, 0, 100, 34, 3, 3, true},
    {"round arc end on edge", true, 0, 0, 100, 34, 8, 0, true},
    {"round middle of left edge", true, 0, 0, 100, 34, 0, 17, true},
    {"round outside rectangle", true, 0, 0, 100, 34, 50, -1, false},
    {"large by width misses", true, 0, 0, 300, 50, 5, 5, false},
    {"large by width hits", true, 0, 0, 300, 50, 6, 6, true},
    {"large by height misses", true, 0, 0, 100, 90, 5, 5, false},
    {"small radius 8 hits there", true, 0, 0, 299, 89, 5, 5, true},
    {"radius held to half the side", true, 0, 0, 4, 4, 0, 0, false},
    {"half side centre hits", true, 0, 0, 4, 4, 2, 0, true},
};

TEST(ControlHitTest, TableOfPoints) {
    for (const HitCase& c : kHitCases) {
        DesignGuard design(c.design);
        EXPECT_EQ(control_hit(c.x1, c.y1, c.x2, c.y2, c.x, c.y), c.hit) << c.name;
    }
}

TEST(ControlHitTest, BriskRoundedOffKeepsSquareCorners) {
    DesignGuard design(true);
    for (const char* value : {"0", "off"}) {
        setenv("BRISK_ROUNDED", value, 1);
        EXPECT_TRUE(control_hit(0, 0, 100, 34, 0, 0)) << value;
    }
    setenv("BRISK_ROUNDED", "OFF", 1);
    EXPECT_FALSE(control_hit(0, 0, 100, 34, 0, 0));
    unsetenv("BRISK_ROUNDED");
}

TEST(ControlHitTest, UnitIsClampedToZeroAndForty) {
    DesignGuard design(true);
    xf::design_ref().unit = -5;  // radius 0: square corners
    EXPECT_TRUE(control_hit(0, 0, 100, 100, 0, 0));
    xf::design_ref().unit = 100;  // 40 * 1.1 = 44, held to 50: (12, 12) lies outside the arc
    EXPECT_FALSE(control_hit(0, 0, 100, 100, 12, 12));
    xf::design_ref().unit = 40;
    EXPECT_FALSE(control_hit(0, 0, 100, 100, 12, 12));
    xf::design_ref().unit = 16;  // radius 18: (12, 12) is inside
    EXPECT_TRUE(control_hit(0, 0, 100, 100, 12, 12));
}

TEST(ControlHitTest, WidgetUsesItsRectangle) {
    DesignGuard design(false);
    GtkWidget w;
    w.x1 = 20, w.y1 = 132, w.x2 = 160, w.y2 = 166;
    EXPECT_TRUE(control_hit(w, 20, 132));
    EXPECT_TRUE(control_hit(w, 160, 166));
    EXPECT_FALSE(control_hit(w, 161, 140));
}

}  // namespace
