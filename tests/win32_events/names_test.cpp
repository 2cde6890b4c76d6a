// Keysym names both ways, atoms and named colours: the backend's calls that need no window.
#include <cstdlib>
#include <string>
#include <thread>

#include "tests/win32_events/backend_window.h"

TEST(Win32KeysymNames, KeysymToString) {
    const struct {
        KeySym keysym;
        const char* name;  // null: no name
    } cases[] = {
        {0x41, "A"},        {0x20, " "},         {0x7e, "~"},        {0xff08, "BackSpace"},
        {0xff0d, "Return"}, {0xff55, "Page_Up"}, {0xff63, "Insert"}, {0xffff, "Delete"},
        {0xffbe, "F1"},     {0xffc9, "F12"},     {0xffe0, "F35"},    {0xffe1, nullptr},
        {0x1f, nullptr},    {0x7f, nullptr},     {0xff8d, nullptr},  {0, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keysym);
        const char* name = XKeysymToString(c.keysym);
        if (!c.name) {
            EXPECT_EQ(name, nullptr);
        } else {
            ASSERT_NE(name, nullptr);
            EXPECT_STREQ(name, c.name);
        }
    }
}

TEST(Win32KeysymNames, EachThreadHasItsOwnResult) {
    const char* mine = XKeysymToString(0x41);
    const char* theirs = nullptr;
    std::string seen;
    std::thread other([&] {
        theirs = XKeysymToString(0xffc9);
        seen = theirs;
    });
    other.join();
    EXPECT_NE(mine, theirs);
    EXPECT_STREQ(mine, "A");
    EXPECT_EQ(seen, "F12");
}

TEST(Win32KeysymNames, StringToKeysym) {
    // clang-format off
    const struct {
        const char* name;
        KeySym keysym;
    } cases[] = {
        {"a", 0x61},        {"A", 0x41},     {"\xe9", 0xe9},    {"space", 0x20},
        {"Return", 0xff0d}, {"Page_Down", 0xff56}, {"Delete", 0xffff}, {"F1", 0},
        {"return", 0},      {"", 0},         {"Shift_L", 0},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(XStringToKeysym(c.name), c.keysym);
    }
    EXPECT_EQ(XStringToKeysym(nullptr), 0u);
}

TEST(Win32Atoms, InternLookUpAndName) {
    Atom a = XInternAtom(nullptr, "RINGSCAN_NAMES_A", False);
    Atom b = XInternAtom(nullptr, "RINGSCAN_NAMES_B", False);
    EXPECT_GE(a, 100u);
    EXPECT_EQ(b, a + 1);
    EXPECT_EQ(XInternAtom(nullptr, "RINGSCAN_NAMES_A", True), a);
    EXPECT_EQ(XInternAtom(nullptr, "RINGSCAN_NAMES_NEVER", True), 0u);
    EXPECT_EQ(XInternAtom(nullptr, "RINGSCAN_NAMES_C", False), b + 1);  // the miss took nothing
    char* name = XGetAtomName(nullptr, b);
    ASSERT_NE(name, nullptr);
    EXPECT_STREQ(name, "RINGSCAN_NAMES_B");
    XFree(name);
    EXPECT_EQ(XGetAtomName(nullptr, 99), nullptr);
    EXPECT_EQ(XGetAtomName(nullptr, 0x7fffffff), nullptr);
}

TEST(Win32ColourNames, TableNamesAndUnknownNames) {
    const struct {
        const char* name;
        int result;
        unsigned long pixel;
        unsigned short red, green, blue;
    } cases[] = {
        {"orange", 1, 0xffa500, 0xffff, 0xa5a5, 0},
        {"gray", 1, 0x808080, 0x8080, 0x8080, 0x8080},
        {"grey", 1, 0x808080, 0x8080, 0x8080, 0x8080},
        {"purple", 1, 0x800080, 0x8080, 0, 0x8080},
        {"white", 1, 0xffffff, 0xffff, 0xffff, 0xffff},
        {"Red", 0, 0, 0, 0, 0},
        {"", 0, 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        XColor screen, exact;
        screen.pixel = exact.pixel = 0x123456;
        screen.red = exact.blue = 7;
        screen.flags = 5;
        EXPECT_EQ(XAllocNamedColor(nullptr, 1, c.name, &screen, &exact), c.result);
        for (const XColor* x : {&screen, &exact}) {
            EXPECT_EQ(x->pixel, c.pixel);
            EXPECT_EQ(x->red, c.red);
            EXPECT_EQ(x->green, c.green);
            EXPECT_EQ(x->blue, c.blue);
        }
        EXPECT_EQ(screen.flags, 5);  // not written
    }
    XColor only;
    EXPECT_EQ(XAllocNamedColor(nullptr, 1, nullptr, &only, nullptr), 0);
    EXPECT_EQ(only.pixel, 0u);
    EXPECT_EQ(XAllocNamedColor(nullptr, 1, "cyan", nullptr, &only), 1);
    EXPECT_EQ(only.pixel, 0x00ffffu);
}
