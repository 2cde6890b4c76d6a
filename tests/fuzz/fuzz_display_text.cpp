// The text the window shows, on arbitrary bytes and without a font (8 pixels a byte, no display):
// sanitize_display, the summary's last-line rule, GtkLabel::wrap_lines and
// GtkTextView::build_lines, each against a plain model of its rule.
//
// Input: control byte (bit 0 label wrap, bit 1 mnemonics, bit 2 view wrap, bit 3 design on,
// bits 4-7 theme), width byte, padding byte, then the text.
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <string>
#include <vector>

#include "app/window/headless_actions.h"
#include "framework/design.h"
#include "framework/theme.h"
#include "framework/utf8.h"
#include "tests/fuzz/fuzz_support.h"
#include "widgets/label.h"
#include "widgets/text_view.h"
#include "widgets/widget.h"

namespace {

// Builds the expected text in one pass over the bytes: an escape sequence vanishes, and whatever
// else can't be shown is replaced. An ESC without "[" after it isn't a sequence, so it reaches the
// ASCII branch and becomes "?".
std::string model_sanitize(const std::string& t) {
    std::string out;
    for (size_t i = 0; i < t.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(t[i]);
        if (c == 0x1B && i + 1 < t.size() && t[i + 1] == '[') {
            // For "\x1b[31mred" j stops on the "m" at index 4 and copying resumes at "r". A
            // sequence without a letter runs to the end of the text and drops all of it.
            size_t j = i + 2;
            while (j < t.size() && !std::isalpha(static_cast<unsigned char>(t[j]))) ++j;
            i = j;  // the letter itself is skipped by the loop step
            continue;
        }
        if (c < 0x80) {
            out += (c == '\t' || c == '\n' || c >= 0x20) && c != 0x7F ? char(c) : '?';
            continue;
        }
        // UTF-8: a C1 control is "?", a character from U+00A0 stays, a bad byte is U+FFFD.
        int n = bk_utf8_valid_length(t, i);
        // Just this one byte is used up, so each bad byte gives its own U+FFFD.
        if (n == 0) {
            out += "\xEF\xBF\xBD";
            continue;
        }
        size_t at = i;
        char32_t ch = bk_utf8_decode(t, at);
        if (ch < 0xA0) out += '?';
        else out += t.substr(i, size_t(n));
        // bk_utf8_decode has moved `at` past the character; the loop step adds the 1 taken off
        // here.
        i = at - 1;
    }
    return out;
}

int chars_width(const std::string& s) { return 8 * bk_utf8_count(s); }

// Expects the last line that isn't empty, cut to 110 characters. "a\nbc\n\n" gives last = 3 and
// start = 2, hence "bc"; text of line ends alone gives "".
std::string model_summary(const std::string& text) {
    std::string s = model_sanitize(text);
    size_t last = s.find_last_not_of('\n');
    if (last == std::string::npos) return "";
    size_t start = s.rfind('\n', last);
    start = start == std::string::npos ? 0 : start + 1;
    std::string line = s.substr(start, last + 1 - start);
    size_t end = 0;
    // Steps by whole characters, so the cut can't split a multi-byte one.
    for (int k = 0; k < 110 && end < line.size(); ++k) end = size_t(bk_utf8_next(line, int(end)));
    return line.substr(0, end);
}

// Greedy wrap at spaces: with avail 40, "ab cd ef" gives "ab cd" (5 * 8 = 40) and "ef". A piece
// wider than avail stays whole on its own line, and an empty source still gives one empty line.
std::vector<std::string> model_wrap(const std::string& source, int avail) {
    std::vector<std::string> pieces(1), lines;
    for (char c : source) {
        if (c == ' ') pieces.emplace_back();
        else pieces.back() += c;
    }
    std::string current;
    for (const std::string& piece : pieces) {
        // An empty current is replaced without a joining space, so spaces at the start of a line
        // disappear.
        if (current.empty()) {
            current = piece;
        } else if (chars_width(current + " " + piece) <= avail) {
            current += " " + piece;
        } else {
            lines.push_back(current);
            current = piece;
        }
    }
    lines.push_back(current);
    return lines;
}

// Rows are (byte offset, byte length) pairs that leave out the line end. Empty text, an empty line
// and a final line end each give a row of length 0, so the result is never empty.
TextRows model_rows(const std::string& text, bool wrap, int limit) {
    TextRows rows;
    for (size_t s = 0;;) {
        size_t nl = text.find('\n', s);
        int e = int(nl == std::string::npos ? text.size() : nl);
        int b = int(s);
        if (!wrap || limit <= 10) {
            rows.emplace_back(b, e - b);
        } else {
            do {
                if (chars_width(text.substr(size_t(b), size_t(e - b))) <= limit) {
                    rows.emplace_back(b, e - b);
                    break;
                }
                // Whole characters only, each bad byte one of its own.
                int last_break = 0, fit = 0, first = bk_utf8_next(text, b) - b;
                // With limit 32, "ab cd" fits up to 4 characters, but the space at index 2 sets
                // last_break to 3: the rows are (0, 3), which keeps the space, and (3, 2).
                for (int i = first;
                     b + i <= e && chars_width(text.substr(size_t(b), size_t(i))) <= limit;
                     i = bk_utf8_next(text, b + i) - b) {
                    fit = i;
                    if (text[size_t(b + i - 1)] == ' ') last_break = i;
                }
                // Without a space the row takes what fits, and at least one character, so b always
                // advances.
                int n = last_break > 0 ? last_break : (fit > 0 ? fit : first);
                rows.emplace_back(b, n);
                b += n;
            } while (b < e);
        }
        if (nl == std::string::npos) break;
        s = nl + 1;
    }
    return rows;
}

void set_design(uint8_t control) {
    // The design is shared by the whole process; without this reset one input's theme would carry
    // over to the next.
    xf::design_ref() = xf::Design{};
    if (control & 8) bk_apply_design(&kBkThemes[(control >> 4) % kBkThemeCount]);
}

void check_label(const std::string& text, uint8_t control, int width) {
    GtkLabel label;
    label.x2 = width;
    label.text = text;
    label.wrap = (control & 1) != 0;
    label.use_mnemonic = (control & 2) != 0;
    std::string source = label.use_mnemonic ? strip_mnemonic(text) : text;
    std::vector<std::string> lines = label.wrap_lines(SStyle{});
    if (!label.wrap) {
        FUZZ_CHECK(lines.size() == 1 && lines[0] == source);
        return;
    }
    // The width can be negative here; then each piece is expected on its own line.
    FUZZ_CHECK(lines == model_wrap(source, width - 2 * caption_padding(SStyle{})));
}

void check_view(const std::string& text, uint8_t control, int width, int padding) {
    GtkTextView view;
    view.x2 = width;
    view.y2 = 200;
    view.padding = padding;
    view.wrap = (control & 4) != 0;
    view.set_text(text);
    TextRows rows;
    view.build_lines(rows);
    // The padding comes from the view itself, so this compares how rows are split, not how the
    // padding is worked out.
    FUZZ_CHECK(rows == model_rows(text, view.wrap, width - (2 * view.pad_px() + 4)));
    int row = cursor_row(rows, int(text.size()));
    FUZZ_CHECK(row >= 0 && size_t(row) < rows.size());
    FUZZ_CHECK(view.visible_rows() >= 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    uint8_t control = fuzz::take_byte(data, size);
    // Ranges from -40 to 980, so widths too small for any text are covered too.
    int width = fuzz::take_byte(data, size) * 4 - 40;
    int padding = fuzz::take_byte(data, size) % 64;
    std::string text(reinterpret_cast<const char*>(data), std::min<size_t>(size, 4096));
    set_design(control);

    std::string clean = sanitize_display(text);
    FUZZ_CHECK(clean == model_sanitize(text));
    FUZZ_CHECK(summary_of(text) == model_summary(text));
    // Both widgets get the raw text, not `clean`, so they must cope with bad bytes themselves.
    check_label(text, control, width);
    check_view(text, control, width, padding);
    return 0;
}
