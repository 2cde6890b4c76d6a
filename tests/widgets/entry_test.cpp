// GtkEntry keys as sequences with the expected text, cursor, anchor, scroll and callback counts.
// No font: 8 pixels a byte; the entry is 116 wide, so its inner width is 100 (padding 8).
#include "tests/widgets/design_guard.h"

#include <string>
#include <vector>

#include "framework/theme.h"
#include "widgets/entry.h"

namespace {

using widgets_test::ctrl;
using widgets_test::DesignGuard;
using widgets_test::Key;
using widgets_test::sym;
using widgets_test::typed;

Key shift(unsigned long s) { return Key{s, "", ShiftMask}; }

struct Setup {
    const char* text;
    int cursor, anchor;
    int max_length = 0;
    bool digits_only = false;
    int case_mode = 0;
    bool editable = true;
    bool focused = true;
    bool enabled = true;
};

struct KeyCase {
    const char* name;
    Setup setup;
    std::vector<Key> keys;
    const char* results;  // one T or F per key
    const char* text;
    int cursor, anchor, scroll;
    int changes, activates;
};

const char* const kLong = "abcdefghijklmnop";  // 128 pixels: 28 more than the inner width

// clang-format off
const KeyCase kKeyCases[] = {
    {"typing", {"", 0, 0}, {typed("a"), typed("b"), typed("c")}, "TTT", "abc", 3, 3, 0, 3, 0},
    {"typing several bytes at once", {"ad", 1, 1}, {typed("bc")}, "T", "abcd", 3, 3, 0, 1, 0},
    {"max_length full still calls back", {"abc", 3, 3, 3}, {typed("d")}, "T", "abc", 3, 3, 0, 1,
     0},
    {"max_length stops mid text", {"a", 1, 1, 3}, {typed("bcd")}, "T", "abc", 3, 3, 0, 1, 0},
    {"digits only refuses letters", {"", 0, 0, 0, true}, {typed("a"), typed("1x2")}, "TT", "12", 2,
     2, 0, 2, 0},
    {"upper case", {"", 0, 0, 0, false, 1}, {typed("aB1")}, "T", "AB1", 3, 3, 0, 1, 0},
    {"lower case", {"", 0, 0, 0, false, 2}, {typed("aB1")}, "T", "ab1", 3, 3, 0, 1, 0},
    {"control byte inside text skipped", {"", 0, 0}, {typed("a\tb")}, "T", "ab", 2, 2, 0, 1, 0},
    {"control byte first refused", {"x", 1, 1}, {typed("\t"), Key{XK_a, nullptr}}, "FF", "x", 1, 1,
     0, 0, 0},
    {"typing replaces the selection", {"abcdef", 4, 1}, {typed("X")}, "T", "aXef", 2, 2, 0, 1, 0},
    {"Left collapses to left end", {"abcdef", 4, 1}, {sym(XK_Left)}, "T", "abcdef", 1, 1, 0, 0, 0},
    {"Right collapses to right end", {"abcdef", 1, 4}, {sym(XK_Right)}, "T", "abcdef", 4, 4, 0, 0,
     0},
    {"Left and Right step", {"abc", 1, 1}, {sym(XK_Right), sym(XK_Right), sym(XK_Left)}, "TTT",
     "abc", 2, 2, 0, 0, 0},
    {"Left at 0 and Right at end stay", {"ab", 0, 0},
     {sym(XK_Left), sym(XK_End), sym(XK_Right)}, "TTT", "ab", 2, 2, 0, 0, 0},
    {"Home and End", {"abc", 1, 1}, {sym(XK_End), sym(XK_Home)}, "TT", "abc", 0, 0, 0, 0, 0},
    {"BackSpace at 0", {"abc", 0, 0}, {sym(XK_BackSpace)}, "T", "abc", 0, 0, 0, 0, 0},
    {"Delete at end", {"abc", 3, 3}, {sym(XK_Delete)}, "T", "abc", 3, 3, 0, 0, 0},
    {"BackSpace and Delete", {"abcd", 2, 2}, {sym(XK_BackSpace), sym(XK_Delete)}, "TT", "ad", 1, 1,
     0, 2, 0},
    {"BackSpace deletes the selection", {"abcdef", 4, 1}, {sym(XK_BackSpace)}, "T", "aef", 1, 1, 0,
     1, 0},
    {"Delete deletes the selection", {"abcdef", 1, 4}, {sym(XK_Delete)}, "T", "aef", 1, 1, 0, 1, 0},
    {"Return and KP_Enter activate", {"ab", 1, 1}, {sym(XK_Return), sym(XK_KP_Enter)}, "TT", "ab",
     1, 1, 0, 0, 2},
    {"read-only still activates and moves", {"ab", 1, 1, 0, false, 0, false},
     {sym(XK_KP_Enter), sym(XK_Home), typed("x"), sym(XK_BackSpace), sym(XK_Delete)}, "TTFFF",
     "ab", 0, 0, 0, 0, 1},
    {"keys without text refused", {"ab", 1, 1},
     {sym(XK_Up), sym(XK_Down), sym(XK_Tab), sym(XK_Escape), sym(XK_F1)}, "FFFFF", "ab", 1, 1, 0,
     0, 0},
    {"unfocused takes nothing", {"ab", 1, 1, 0, false, 0, true, false},
     {typed("x"), sym(XK_Return), sym(XK_Home)}, "FFF", "ab", 1, 1, 0, 0, 0},
    {"disabled takes nothing", {"ab", 1, 1, 0, false, 0, true, true, false},
     {typed("x"), sym(XK_Return), sym(XK_Home)}, "FFF", "ab", 1, 1, 0, 0, 0},
    {"End scrolls a long text", {kLong, 0, 0}, {sym(XK_End)}, "T", kLong, 16, 16, 28, 0, 0},
    {"Home scrolls back", {kLong, 0, 0}, {sym(XK_End), sym(XK_Home)}, "TT", kLong, 0, 0, 0, 0, 0},
    {"Left keeps scroll while in sight", {kLong, 0, 0}, {sym(XK_End), sym(XK_Left)}, "TT", kLong,
     15, 15, 28, 0, 0},
    {"typing at the edge scrolls", {"abcdefghijkl", 12, 12}, {typed("m")}, "T", "abcdefghijklm", 13,
     13, 4, 1, 0},
    {"typing UTF-8", {"", 0, 0}, {typed("caf\xc3\xa9")}, "T", "caf\xc3\xa9", 5, 5, 0, 1, 0},
    {"Left and BackSpace step over a character", {"a\xc3\xa9z", 4, 4},
     {sym(XK_Left), sym(XK_BackSpace)}, "TT", "az", 1, 1, 0, 1, 0},
    {"Delete removes a whole character", {"a\xd0\x96z", 1, 1}, {sym(XK_Delete)}, "T", "az", 1, 1,
     0, 1, 0},
    {"Right over a three-byte character", {"\xe2\x9c\x93x", 0, 0}, {sym(XK_Right)}, "T",
     "\xe2\x9c\x93x", 3, 3, 0, 0, 0},
    {"a position inside a character is held to its start", {"\xc3\xa9", 1, 1}, {sym(XK_Right)},
     "T", "\xc3\xa9", 2, 2, 0, 0, 0},
    {"a bad byte typed is U+FFFD", {"", 0, 0}, {typed("\xff")}, "T", "\xef\xbf\xbd", 3, 3, 0, 1, 0},
    {"max_length keeps whole characters", {"ab", 2, 2, 3}, {typed("\xc3\xa9")}, "T", "ab", 2, 2, 0,
     1, 0},
    {"Shift extends the selection by characters", {"ab\xc3\xa9", 4, 4},
     {shift(XK_Left), shift(XK_Left)}, "TT", "ab\xc3\xa9", 1, 4, 0, 0, 0},
    {"Shift+Home and Shift+End", {"abc", 2, 2}, {shift(XK_Home), shift(XK_End)}, "TT", "abc", 3, 2,
     0, 0, 0},
    {"Left without Shift drops a Shift selection", {"abc", 1, 3}, {shift(XK_Right), sym(XK_Left)},
     "TT", "abc", 2, 2, 0, 0, 0},
    {"Ctrl+A selects all", {"abc", 1, 1}, {ctrl(XK_a)}, "T", "abc", 3, 0, 0, 0, 0},
};
// clang-format on

TEST(EntryKeys, Sequences) {
    DesignGuard design(false);
    for (const KeyCase& c : kKeyCases) {
        GtkEntry e(WidgetHost{}, 0, 0, 116, 32);
        e.text = c.setup.text;
        e.cursor = c.setup.cursor;
        e.anchor = c.setup.anchor;
        e.max_length = c.setup.max_length;
        e.digits_only = c.setup.digits_only;
        e.case_mode = c.setup.case_mode;
        e.editable = c.setup.editable;
        e.focused = c.setup.focused;
        e.enabled = c.setup.enabled;
        int changes = 0, activates = 0;
        e.on_change = [&changes] { ++changes; };
        e.on_activate = [&activates] { ++activates; };
        std::string results;
        for (const Key& k : c.keys) results += e.on_key(k.sym, k.text, k.state) ? 'T' : 'F';
        EXPECT_EQ(results, c.results) << c.name;
        EXPECT_EQ(e.text, c.text) << c.name;
        EXPECT_EQ(e.cursor, c.cursor) << c.name;
        EXPECT_EQ(e.anchor, c.anchor) << c.name;
        EXPECT_EQ(e.scroll, c.scroll) << c.name;
        EXPECT_EQ(changes, c.changes) << c.name;
        EXPECT_EQ(activates, c.activates) << c.name;
    }
}

// A paste in place of the selection, through the typing filters, on one line.
struct PasteCase {
    const char* name;
    const char* text;
    int cursor, anchor;
    const char* pasted;
    bool digits_only;
    bool editable;
    bool result;
    const char* after;
    int at;
};

// clang-format off
const PasteCase kPasteCases[] = {
    {"at the cursor", "ad", 1, 1, "bc", false, true, true, "abcd", 3},
    {"in place of the selection", "abcd", 3, 1, "X", false, true, true, "aXd", 2},
    {"line breaks and tabs as spaces", "", 0, 0, "a\r\nb\tc", false, true, true, "a  b c", 6},
    {"a bad byte as U+FFFD", "", 0, 0, "\xffz", false, true, true, "\xef\xbf\xbdz", 4},
    {"UTF-8 kept", "", 0, 0, "caf\xc3\xa9", false, true, true, "caf\xc3\xa9", 5},
    {"digits only", "", 0, 0, "1a2", true, true, true, "12", 2},
    {"read-only refuses", "ab", 2, 2, "x", false, false, false, "ab", 2},
};
// clang-format on

TEST(EntryPaste, Table) {
    DesignGuard design(false);
    for (const PasteCase& c : kPasteCases) {
        GtkEntry e(WidgetHost{}, 0, 0, 116, 32);
        e.text = c.text;
        e.cursor = c.cursor;
        e.anchor = c.anchor;
        e.digits_only = c.digits_only;
        e.editable = c.editable;
        int changes = 0;
        e.on_change = [&changes] { ++changes; };
        EXPECT_EQ(entry_paste(e, c.pasted), c.result) << c.name;
        EXPECT_EQ(e.text, c.after) << c.name;
        EXPECT_EQ(e.cursor, c.at) << c.name;
        EXPECT_EQ(e.anchor, e.cursor) << c.name;
        EXPECT_EQ(changes, c.result ? 1 : 0) << c.name;
    }
}

TEST(EntrySelection, SelectedTextAndSelectAll) {
    GtkEntry e;
    e.text = "caf\xc3\xa9 x";
    e.cursor = 1;
    e.anchor = 5;
    EXPECT_TRUE(entry_has_selection(e));
    EXPECT_EQ(entry_selected_text(e), "af\xc3\xa9");
    entry_select_all(e);
    EXPECT_EQ(entry_selected_text(e), e.text);
    entry_delete_selection(e);
    EXPECT_EQ(e.text, "");
    EXPECT_FALSE(entry_has_selection(e));
}

TEST(EntryKeys, KeySetsCaretOn) {
    GtkEntry e;
    e.focused = true;
    e.caret_on = false;
    EXPECT_TRUE(e.on_key(XK_Home, ""));
    EXPECT_TRUE(e.caret_on);
}

struct SetTextCase {
    const char* name;
    int max_length;
    bool digits_only;
    int case_mode;
    const char* in;
    const char* text;
    int scroll;
};

const SetTextCase kSetTextCases[] = {
    {"plain", 0, false, 0, "hello", "hello", 0},
    {"digits kept in order", 0, true, 0, "a1b2c3", "123", 0},
    {"upper case", 0, false, 1, "MiXed 1", "MIXED 1", 0},
    {"lower case", 0, false, 2, "MiXed 1", "mixed 1", 0},
    {"cut to max_length", 3, false, 0, "abcdef", "abc", 0},
    {"filter before the cut", 2, true, 0, "a1b2c3", "12", 0},
    {"control bytes pass", 0, false, 0, "a\nb\t", "a\nb\t", 0},
    {"long text scrolls to its end", 0, false, 0, kLong, kLong, 28},
    {"empty", 0, false, 0, "", "", 0},
};

TEST(EntrySetText, Table) {
    DesignGuard design(false);
    for (const SetTextCase& c : kSetTextCases) {
        GtkEntry e(WidgetHost{}, 0, 0, 116, 32);
        e.max_length = c.max_length;
        e.digits_only = c.digits_only;
        e.case_mode = c.case_mode;
        e.scroll = 50;
        int changes = 0;
        e.on_change = [&changes] { ++changes; };
        e.set_text(c.in);
        EXPECT_EQ(e.text, c.text) << c.name;
        EXPECT_EQ(e.cursor, static_cast<int>(e.text.size())) << c.name;
        EXPECT_EQ(e.anchor, e.cursor) << c.name;
        EXPECT_EQ(e.scroll, c.scroll) << c.name;
        EXPECT_EQ(changes, 0) << c.name;
    }
}

TEST(EntryDefaults, FieldsAndThemeColours) {
    GtkEntry plain;
    EXPECT_EQ(plain.type_name, "GtkEntry");
    EXPECT_EQ(plain.text, "Sample text");
    EXPECT_EQ(plain.cursor, 11);
    EXPECT_EQ(plain.anchor, 11);
    EXPECT_EQ(plain.hint, "Type here...");
    EXPECT_EQ(plain.bg.r, 255);
    EXPECT_EQ(plain.focus_color.b, 200);

    const BkTheme* nord = bk_theme_find("nord");
    ASSERT_NE(nord, nullptr);
    bk_theme_active_ref() = nord;
    GtkEntry themed;
    bk_theme_active_ref() = nullptr;
    EXPECT_EQ(themed.bg.r, nord->bg.r);
    EXPECT_EQ(themed.disabled_bg.g, nord->surface.g);
    EXPECT_EQ(themed.focus_color.b, nord->accent.b);
    EXPECT_EQ(themed.selection_bg.r, nord->selection.r);
    EXPECT_EQ(themed.hint_fg.g, nord->muted.g);
    EXPECT_EQ(themed.disabled_fg.b, nord->muted.b);
    EXPECT_EQ(themed.caret_color.r, nord->fg.r);
}

TEST(EntryPadding, DesignUnitOrEight) {
    {
        DesignGuard design(false);
        EXPECT_EQ(entry_padding(), 8);
    }
    DesignGuard design(true);
    EXPECT_EQ(entry_padding(), 14);  // lround(16 * 0.9)
    xf::design_ref().unit = 60;
    EXPECT_EQ(entry_padding(), 36);  // lround(40 * 0.9)
}

}  // namespace
