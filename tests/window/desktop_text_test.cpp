// Text as a desktop user meets it: UTF-8 in the view, the summary label and an entry drawn as
// characters of the ISO 10646 font (a character the font lacks as its default glyph, a bad byte
// as U+FFFD), the entry's cursor and deletes counting characters; the view's most severe rows in
// the bold font; and in every theme and the
// plain look a selection that stands 3:1 apart from the background it sits on, under text that
// reaches 4.5:1 on it, read from the pixels of the view and of an entry.
#include "gui_window.h"
#include "selection_client.h"
#include "xclip_owner.h"

#include <map>
#include <string>
#include <vector>

#include "app/window/headless_actions.h"
#include "support/contrast.h"

namespace window_test {
namespace {

// café, Ж, a CJK character the fixed font lacks, and a byte that is not UTF-8.
const std::string kWide = "caf\xc3\xa9 \xd0\x96 \xe4\xb8\x80 \xff";
const std::string kWideShown = "caf\xc3\xa9 \xd0\x96 \xe4\xb8\x80 \xef\xbf\xbd";  // U+FFFD
constexpr int kEntryTextLeft = 145 + 8, kFilterBaseline = 50 + (32 + 11 - 2) / 2;

// Whether `row` shows in the view's row `i` and in the summary label.
class DesktopText : public GuiWindow {
protected:
    bool view_row_shows(Session& s, int i, const std::string& text, const char* font = kFontName) {
        std::string why;
        bool ok = s.wait_pixels([&](const RgbImage& img) {
            return shows_text(dpy, img, 26, view_baseline(dpy, i), text, 12, why, font);
        });
        if (!ok) ADD_FAILURE() << why;
        return ok;
    }
    // One snapshot, without waiting: the text is or is not there.
    bool shows_now(Session& s, int x, int baseline, const std::string& text, const char* font) {
        RgbImage img;
        std::string why;
        return s.settled(img) && shows_text(dpy, img, x, baseline, text, 12, why, font);
    }
};

TEST_F(DesktopText, Utf8InTheViewTheSummaryAndAnEntry) {
    set_log(kLog + "[    0.600000] " + kWide + " end\n");
    Session s(dpy, {}, dmesg_dir());
    ASSERT_TRUE(s.ready());
    ASSERT_TRUE(s.click(90, 149));  // "Show log"
    ASSERT_TRUE(action_status_shows(s, "log: rc 0"));
    std::vector<std::string> rows = split_lines(
        sanitize_display(console({"-n", "20"}, dmesg_dir()).out));
    ASSERT_EQ(rows.size(), 7u);
    const std::string& last = rows[6];
    ASSERT_NE(last.find(kWideShown + " end"), std::string::npos) << last;
    EXPECT_TRUE(view_row_shows(s, 6, last));
    EXPECT_TRUE(summary_shows(s, last));
    // The characters are glyphs of their own, not the question marks of bytes.
    std::string marks = last;
    marks.replace(marks.find("\xc3\xa9"), 2, "?");
    EXPECT_FALSE(shows_now(s, 26, view_baseline(dpy, 6), marks, kFontName));
    // The ASCII rows above are drawn as before.
    for (int i = 0; i < 6; ++i) EXPECT_TRUE(view_row_shows(s, i, rows[size_t(i)]));

    {
        XclipOwner other(dpy, "clipboard", kWide, tmp.file("wide.txt"));
        ASSERT_TRUE(other.owns(s.window()));
        ASSERT_TRUE(s.click(kEntryX, kFilterY));
        ASSERT_TRUE(s.key("ctrl+v"));
        EXPECT_TRUE(other.served());
    }
    // The entry's text, without its cursor line while the view has the focus.
    ASSERT_TRUE(s.click(400, 340));
    std::string why;
    EXPECT_TRUE(s.wait_pixels([&](const RgbImage& img) {
        return shows_text(dpy, img, kEntryTextLeft, kFilterBaseline, kWideShown, 12, why);
    })) << why;
    ASSERT_TRUE(s.click(kEntryX, kFilterY));  // the cursor after the text
    // Two characters left, then BackSpace deletes the CJK character whole.
    ASSERT_TRUE(s.key("Left"));
    ASSERT_TRUE(s.key("Left"));
    ASSERT_TRUE(s.key("BackSpace"));
    ASSERT_TRUE(s.key("Home"));
    for (int i = 0; i < 4; ++i) ASSERT_TRUE(s.key("shift+Right"));
    EXPECT_TRUE(wait_until([&] { return xclip("primary").out == "caf\xc3\xa9"; }));
    // Typed characters beyond ASCII: a Latin-1 and a Unicode keysym.
    // xdotool maps each onto a spare keycode in turn; a busy window could read the second with
    // the first one's mapping, so each is seen arrive (as PRIMARY) before the next is typed.
    for (const char* typed : {"\xc3\xa0", "\xd0\x96"}) {
        ASSERT_TRUE(s.key("End"));
        ASSERT_TRUE(s.type(typed));
        ASSERT_TRUE(s.key("shift+Left"));
        EXPECT_TRUE(wait_until([&] { return xclip("primary").out == typed; })) << typed;
    }
    ASSERT_TRUE(s.key("End"));
    ASSERT_TRUE(s.key("Return"));
    const std::string left = "caf\xc3\xa9 \xd0\x96  \xef\xbf\xbd\xc3\xa0\xd0\x96";
    const support::ProcessResult& r = s.close();
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, mock_echo() + console({"-n", "20"}, dmesg_dir()).out +
                         console({"-n", "20", "--filter", left}, dmesg_dir()).out);
}

TEST_F(DesktopText, TheMostSevereRowsAreBold) {
    Session s(dpy, {}, dmesg_dir());
    ASSERT_TRUE(s.ready());
    std::vector<std::string> rows = split_lines(sanitize_display(mock_echo()));
    ASSERT_EQ(rows[5].rfind("[emerg] ", 0), 0u);
    EXPECT_TRUE(view_row_shows(s, 5, rows[5], kBoldFontName));
    EXPECT_FALSE(shows_now(s, 26, view_baseline(dpy, 5), rows[5], kFontName));
    EXPECT_TRUE(view_row_shows(s, 4, rows[4]));  // err stays medium
    EXPECT_EQ(s.close().status, 0);
}

// The colour that most pixels of the rectangle have, and how many have it.
uint32_t most_common(const RgbImage& img, int x0, int y0, int x1, int y1, uint32_t skip = ~0u) {
    std::map<uint32_t, int> counts;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if (img.pixel(x, y) != skip) ++counts[img.pixel(x, y)];
    uint32_t best = 0;
    int n = -1;
    for (const auto& c : counts)
        if (c.second > n) best = c.first, n = c.second;
    return best;
}

// The selection's contrasts in one look: against the field's background, and its text on it.
void check_selection(const RgbImage& img, const char* where, const std::string& look, int x0,
                     int y0, int x1, int y1, uint32_t field) {
    uint32_t sel = most_common(img, x0, y0, x1, y1);
    uint32_t text = most_common(img, x0, y0, x1, y1, sel);
    EXPECT_NE(sel, field) << look << " " << where;
    EXPECT_GE(support::contrast(sel, field), 3.0) << look << " " << where;
    EXPECT_GE(support::contrast(text, sel), 4.5) << look << " " << where;
    std::printf("%-18s %-6s selection #%06x: %.2f:1 on #%06x, text #%06x %.2f:1\n", look.c_str(),
                where, sel, support::contrast(sel, field), field, text,
                support::contrast(text, sel));
}

void check_look(Session& s, const std::string& look, bool themed) {
    ASSERT_TRUE(s.ready()) << look;
    const int lh = 17, top = 202 + (themed ? 14 : 6);
    // Three rows of the view: from the start of row 1 into row 3.
    const std::string w = std::to_string(s.window());
    const std::string y1 = std::to_string(top + lh + 8), y3 = std::to_string(top + 3 * lh + 8);
    ASSERT_TRUE(
        xdotool({"mousemove", "--window", w, "24", y1, "mousedown", "1", "mousemove", "--window", w,
                 "300", y3, "mousemove", "--window", w, "320", y3, "mouseup", "1"}));
    RgbImage img;
    ASSERT_TRUE(s.settled(img)) << look;
    uint32_t field = img.pixel(730, top + 2);
    check_selection(img, "view", look, 40, top + 2 * lh + 1, 300, top + 3 * lh - 1, field);
    // The whole text of the filter entry.
    ASSERT_TRUE(s.click(kEntryX, kFilterY));
    ASSERT_TRUE(s.type("WWWWWWWWWW"));
    ASSERT_TRUE(s.key("ctrl+a"));
    ASSERT_TRUE(s.settled(img)) << look;
    check_selection(img, "entry", look, kEntryTextLeft, 55, kEntryTextLeft + 70, 77,
                    img.pixel(600, 66));
    EXPECT_EQ(s.close().status, 0) << look;
}

TEST_F(GuiWindow, EveryLookShowsItsSelectionClearly) {
    {
        Session s(dpy, {}, dmesg_dir());
        check_look(s, "plain", false);
    }
    for (const BkTheme& t : kBkThemes) {
        Session s(dpy, {"--theme", t.name}, dmesg_dir());
        check_look(s, t.name, true);
    }
}

}  // namespace
}  // namespace window_test
