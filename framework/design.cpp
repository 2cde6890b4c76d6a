#include "framework/design.h"

#include <cstdlib>
#include <cstring>

#include "framework/theme.h"

namespace {

bool same(BkRgb a, BkRgb b) { return a.r == b.r && a.g == b.g && a.b == b.b; }

int distance2(BkRgb c, int r, int g, int b) {
    int dr = c.r - r, dg = c.g - g, db = c.b - b;
    return dr * dr + dg * dg + db * db;
}

// The candidate nearest to (r, g, b) among the theme's accent and palette, skipping `skip`
// when given; ties keep the earlier candidate. Falls back to `*skip` when all are skipped.
BkRgb nearest(const BkTheme& t, int r, int g, int b, const BkRgb* skip) {
    BkRgb cands[9] = {t.accent};
    for (int i = 0; i < 8; ++i) cands[i + 1] = t.palette[i];
    bool found = false;
    BkRgb best = skip ? *skip : t.accent;
    int best_d = 0;
    for (const BkRgb& c : cands) {
        if (skip && same(c, *skip)) continue;
        int d = distance2(c, r, g, b);
        if (!found || d < best_d) best = c, best_d = d, found = true;
    }
    return best;
}

Srgb widen(BkRgb c) { return Srgb{c.r, c.g, c.b}; }

}  // namespace

bool bk_rounded_off() {
    const char* v = std::getenv("BRISK_ROUNDED");
    return v && (std::strcmp(v, "0") == 0 || std::strcmp(v, "off") == 0);
}

namespace xf {

Design& design_ref() {
    static Design design;
    return design;
}

}  // namespace xf

void bk_apply_design(const BkTheme* theme) {
    if (!theme || bk_rounded_off()) return;
    BkRgb accent = nearest(*theme, 150, 90, 255, nullptr);
    BkRgb accent2 = nearest(*theme, 255, 105, 180, &accent);
    xf::Design d;  // the fixed metrics and factors are the record's defaults
    d.enabled = true;
    d.card_shadow_alpha = theme->dark ? 0.45 : 0.18;
    d.bg = widen(theme->bg);
    d.accent = widen(accent);
    d.accent2 = widen(accent2);
    xf::design_ref() = d;
}
