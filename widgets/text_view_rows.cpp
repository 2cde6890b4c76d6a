// GtkTextView's rows: the wrapping of hard lines at the box edge, and the rows kept between draws,
// redone only when the text, the width or the font changes and grown when lines are appended.
#include <algorithm>

#include "framework/utf8.h"
#include "widgets/text_field.h"
#include "widgets/text_view.h"
#include "widgets/text_view_rows.h"

using namespace tv;

namespace {

// The character boundary at or before byte s + n, as an offset from s.
int boundary(const GtkTextView& v, int s, int n) { return bk_utf8_floor(v.text, s + n) - s; }

// The most bytes from s, whole characters, that fit in `limit` pixels, when the bytes up to e do
// not all fit: probes doubling from 64 bytes, then halving, so that a long line costs a few
// measures per row.
int fitting_bytes(const GtkTextView& v, const SStyle& style, int s, int e, int limit) {
    int lo = 0, hi = e - s;  // lo bytes fit, hi bytes do not; both end a character
    for (int probe = 64; probe < hi; probe *= 2) {
        int at = boundary(v, s, probe);
        if (at <= lo) continue;
        if (width_of(v, style, s, at) > limit) {
            hi = at;
            break;
        }
        lo = at;
    }
    for (;;) {
        int mid = boundary(v, s, lo + (hi - lo) / 2);
        if (mid <= lo) mid = bk_utf8_next(v.text, s + lo) - s;
        if (mid >= hi) return lo;
        if (width_of(v, style, s, mid) <= limit) lo = mid;
        else hi = mid;
    }
}

// Length of the next wrapped row from s: after the last space that fits, else the characters that
// fit, at least one.
int wrapped_row_length(const GtkTextView& v, const SStyle& style, int s, int e, int limit) {
    int fit = fitting_bytes(v, style, s, e, limit);
    if (fit > 0) {
        size_t space = v.text.rfind(' ', static_cast<size_t>(s + fit - 1));
        if (space != std::string::npos && static_cast<int>(space) >= s)
            return static_cast<int>(space) - s + 1;
        return fit;
    }
    return bk_utf8_next(v.text, s) - s;
}

void add_hard_line(const GtkTextView& v, const SStyle& style, int s, int e, int limit,
                   TextRows& rows) {
    if (!v.wrap || limit <= 10) {
        rows.emplace_back(s, e - s);
        return;
    }
    do {
        if (width_of(v, style, s, e - s) <= limit) {
            rows.emplace_back(s, e - s);
            return;
        }
        int n = wrapped_row_length(v, style, s, e, limit);
        rows.emplace_back(s, n);
        s += n;
    } while (s < e);
}

// Rows of the hard lines from byte s (the start of hard line `line`) to the text's end.
void wrap_from(const GtkTextView& v, const SStyle& style, int s, int line, int limit,
               TextRows& rows, std::vector<int>& lines) {
    for (;;) {
        size_t nl = v.text.find('\n', static_cast<size_t>(s));
        int e = nl == std::string::npos ? text_length(v) : static_cast<int>(nl);
        add_hard_line(v, style, s, e, limit, rows);
        lines.resize(rows.size(), line);
        if (nl == std::string::npos) break;
        s = e + 1;
        ++line;
    }
}

// The kept rows grown by the text's new tail: the old last hard line is wrapped again with
// everything after it.
void grow_rows(const GtkTextView& v, const SStyle& style, KeptRows& k) {
    int last = k.lines.empty() ? 0 : k.lines.back();
    while (!k.lines.empty() && k.lines.back() == last) {
        k.lines.pop_back();
        k.rows.pop_back();
    }
    int start = line_start(k.text, static_cast<int>(k.text.size()));
    wrap_from(v, style, start, last, k.limit, k.rows, k.lines);
    k.text.append(v.text, k.text.size(), std::string::npos);
}

bool same_measure(const KeptRows& k, int limit, Font font, bool wrap) {
    return k.valid && k.limit == limit && k.font == font && k.wrap == wrap;
}

// A few bytes of the text's start, middle and end, and its size.
unsigned long long sample_of(const std::string& text) {
    unsigned long long h = 1469598103934665603ull ^ text.size();
    const size_t n = text.size(), span = 32;
    for (size_t at : {size_t(0), n / 2, n > span ? n - span : 0})
        for (size_t i = at; i < std::min(n, at + span); ++i)
            h = (h ^ static_cast<unsigned char>(text[i])) * 1099511628211ull;
    return h;
}

bool unchanged(const KeptRows& k, const std::string& text) {
    if (k.checked && k.data == text.data() && k.text.size() == text.size() &&
        k.sample == sample_of(text))
        return true;
    return k.text == text;
}

void mark_checked(KeptRows& k, const std::string& text) {
    k.checked = true;
    k.data = text.data();
    k.sample = sample_of(text);
}

bool grew_at_end(const KeptRows& k, const std::string& text) {
    return text.size() > k.text.size() && text.compare(0, k.text.size(), k.text) == 0;
}

}  // namespace

namespace tv {

int wrap_width(const GtkTextView& v) { return (v.x2 - v.x1) - (2 * v.pad_px() + 4); }

}  // namespace tv

const TextRows& GtkTextView::rows() const {
    SStyle style = widget_style(*this);
    Font font = style.font ? style.font->fid : 0;
    int limit = wrap_width(*this);
    KeptRows& k = kept;
    if (same_measure(k, limit, font, wrap)) {
        if (unchanged(k, text)) {
            mark_checked(k, text);
            return k.rows;
        }
        if (grew_at_end(k, text)) {
            grow_rows(*this, style, k);
            mark_checked(k, text);
            return k.rows;
        }
    }
    k.valid = true;
    k.limit = limit;
    k.font = font;
    k.wrap = wrap;
    k.text = text;
    k.rows.clear();
    k.lines.clear();
    wrap_from(*this, style, 0, 0, limit, k.rows, k.lines);
    mark_checked(k, text);
    return k.rows;
}

int GtkTextView::row_line(int r) const {
    if (r < 0 || r >= static_cast<int>(kept.lines.size())) return 0;
    return kept.lines[r];
}

void GtkTextView::build_lines(TextRows& rows_out) const { rows_out = rows(); }

bool GtkTextView::at_end() const {
    return top_row + visible_rows() >= static_cast<int>(rows().size());
}

void GtkTextView::append_lines(const std::string& more, const std::vector<LineColour>& colours) {
    rows();  // the kept rows of the text so far, grown by the new lines alone
    int lines_before = kept.lines.back();  // the hard line after the last line break
    text += more;
    grow_rows(*this, widget_style(*this), kept);
    mark_checked(kept, text);
    line_colours.resize(lines_before);
    line_colours.insert(line_colours.end(), colours.begin(), colours.end());
}

namespace {

// Bytes and hard lines before the start of hard line n (or of the last line, when there are
// fewer breaks).
int cut_before_line(const std::string& text, int n, int& lines) {
    size_t cut = 0;
    for (lines = 0; lines < n; ++lines) {
        size_t nl = text.find('\n', cut);
        if (nl == std::string::npos) break;
        cut = nl + 1;
    }
    return static_cast<int>(cut);
}

void shift_rows(KeptRows& k, int cut, int lines) {
    size_t gone = 0;
    while (gone < k.lines.size() && k.lines[gone] < lines) ++gone;
    k.rows.erase(k.rows.begin(), k.rows.begin() + static_cast<long>(gone));
    k.lines.erase(k.lines.begin(), k.lines.begin() + static_cast<long>(gone));
    for (auto& row : k.rows) row.first -= cut;
    for (int& line : k.lines) line -= lines;
    k.text.erase(0, static_cast<size_t>(cut));
}

}  // namespace

void GtkTextView::drop_first_lines(int n) {
    int before = static_cast<int>(rows().size()), lines = 0;
    int cut = cut_before_line(text, n, lines);
    if (lines == 0) return;
    shift_rows(kept, cut, lines);
    text.erase(0, static_cast<size_t>(cut));
    mark_checked(kept, text);
    int colours = std::min(lines, static_cast<int>(line_colours.size()));
    line_colours.erase(line_colours.begin(), line_colours.begin() + colours);
    cursor = std::max(cursor - cut, 0);
    anchor = std::max(anchor - cut, 0);
    top_row = std::max(top_row - (before - static_cast<int>(kept.rows.size())), 0);
}
