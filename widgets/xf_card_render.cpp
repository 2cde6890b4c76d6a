// Software rasterisation of a card image: row gradient, rounded-box coverage from a signed
// distance, a border blended in by distance, and a smooth-stepped shadow below.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "widgets/xf_card.h"

namespace xf {

int card_margin(const CardSpec& spec) {
    if (spec.shadow_alpha > 0) return std::abs(spec.shadow_dy) + spec.shadow_blur + 2;
    return 2;
}

namespace {

int round_int(double v) { return static_cast<int>(std::lround(v)); }
double clamp01(double v) { return std::min(std::max(v, 0.0), 1.0); }

uint32_t pack(int a, int r, int g, int b) {
    return uint32_t(a) << 24 | uint32_t(r) << 16 | uint32_t(g) << 8 | uint32_t(b);
}

Srgb row_colour(const CardSpec& s, int y) {
    double t = s.height < 2 ? 0.0 : clamp01(double(y) / double(s.height - 1));
    return Srgb{round_int(s.top.r + (s.bottom.r - s.top.r) * t),
                round_int(s.top.g + (s.bottom.g - s.top.g) * t),
                round_int(s.top.b + (s.bottom.b - s.top.b) * t)};
}

// Signed distance of the pixel centre to the rounded box: negative inside, zero on the edge.
double box_distance(const CardSpec& s, int px, int py) {
    double hx = s.width / 2.0, hy = s.height / 2.0, r = s.radius;
    double qx = std::fabs(px + 0.5 - hx) - (hx - r);
    double qy = std::fabs(py + 0.5 - hy) - (hy - r);
    double ox = std::max(qx, 0.0), oy = std::max(qy, 0.0);
    return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0) - r;
}

bool interior(const CardSpec& s, int px, int py) {
    int bw = s.border_width;
    return s.radius < px && px < s.width - s.radius - 1 && bw < py && py < s.height - bw - 1 &&
           bw < px && px < s.width - bw - 1;
}

// What one edge pixel shows: card coverage, shadow coverage and the card's colour there.
struct Sample {
    double card = 0;
    double shadow = 0;
    Srgb colour;
};

Sample sample(const CardSpec& s, int px, int py, Srgb row) {
    Sample out;
    double d = box_distance(s, px, py);
    if (s.shadow_alpha > 0) {
        double ds = box_distance(s, px, py - s.shadow_dy);
        double t = clamp01(0.5 - ds / std::max(s.shadow_blur, 1));
        out.shadow = s.shadow_alpha * t * t * (3 - 2 * t);
    }
    out.card = clamp01(0.5 - d);
    out.colour = row;
    int bw = s.border_width;
    if (bw > 0 && d > -bw) {
        double u = clamp01((d + bw) / bw);
        out.colour = Srgb{round_int(row.r + (s.border.r - row.r) * u),
                          round_int(row.g + (s.border.g - row.g) * u),
                          round_int(row.b + (s.border.b - row.b) * u)};
    }
    return out;
}

// Card over a black shadow, not premultiplied; 0 where nothing covers the pixel.
uint32_t alpha_pixel(const Sample& p) {
    if (p.card == 0 && p.shadow <= 0) return 0;
    double total = p.card + p.shadow * (1 - p.card);
    if (total <= 0) return 0;
    auto ch = [&](int c) { return p.card == 0 ? 0 : round_int(c * p.card / total); };
    return pack(round_int(255 * total), ch(p.colour.r), ch(p.colour.g), ch(p.colour.b));
}

// Backdrop shaded by the shadow, then the card blended over it by coverage.
uint32_t opaque_pixel(const Sample& p, Srgb backdrop) {
    auto shade = [&](int c) { return round_int(c - c * p.shadow); };
    Srgb b{shade(backdrop.r), shade(backdrop.g), shade(backdrop.b)};
    if (p.card == 0) return pack(0, b.r, b.g, b.b);
    auto mix = [&](int bc, int cc) { return round_int(bc + (cc - bc) * p.card); };
    return pack(0, mix(b.r, p.colour.r), mix(b.g, p.colour.g), mix(b.b, p.colour.b));
}

std::vector<uint32_t> render(const CardSpec& s, bool opaque, int& out_w, int& out_h) {
    int m = card_margin(s);
    out_w = std::max(s.width + 2 * m, 0);
    out_h = std::max(s.height + 2 * m, 0);
    std::vector<uint32_t> img(static_cast<size_t>(out_w) * out_h, 0);
    for (int i = 0; i < out_h; ++i) {
        int py = i - m;
        Srgb row = row_colour(s, py);
        uint32_t solid = pack(opaque ? 0 : 255, row.r, row.g, row.b);
        uint32_t* line = &img[static_cast<size_t>(i) * out_w];
        for (int j = 0; j < out_w; ++j) {
            int px = j - m;
            if (interior(s, px, py)) {
                line[j] = solid;
                continue;
            }
            Sample p = sample(s, px, py, row);
            line[j] = opaque ? opaque_pixel(p, s.backdrop) : alpha_pixel(p);
        }
    }
    return img;
}

}  // namespace

std::vector<uint32_t> render_card_rgba(const CardSpec& spec, int& out_w, int& out_h) {
    return render(spec, false, out_w, out_h);
}

std::vector<uint32_t> render_card(const CardSpec& spec, int& out_w, int& out_h) {
    return render(spec, true, out_w, out_h);
}

}  // namespace xf

namespace xf {

namespace {

bool opaque_at(const std::vector<uint32_t>& p, int w, int x, int y) {
    return p[static_cast<size_t>(y) * w + x] >> 24 == 255;
}

CardRect alpha_box(const std::vector<uint32_t>& p, int w, int h) {
    CardRect b{w, h, 0, 0};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (p[static_cast<size_t>(y) * w + x] >> 24) {
                b.x0 = std::min(b.x0, x), b.x1 = std::max(b.x1, x + 1);
                b.y0 = std::min(b.y0, y), b.y1 = std::max(b.y1, y + 1);
            }
    return b.x0 < b.x1 ? b : CardRect{};
}

// The opaque run of row y through column x, then as many rows above and below as are opaque
// over that whole run. `flip` swaps the roles of rows and columns.
CardRect opaque_cross(const std::vector<uint32_t>& p, int w, const CardRect& box, bool flip) {
    auto at = [&](int u, int v) { return flip ? opaque_at(p, w, v, u) : opaque_at(p, w, u, v); };
    int u0 = flip ? box.y0 : box.x0, u1 = flip ? box.y1 : box.x1;
    int v0 = flip ? box.x0 : box.y0, v1 = flip ? box.x1 : box.y1;
    int um = (u0 + u1) / 2, vm = (v0 + v1) / 2;
    if (u0 >= u1 || !at(um, vm)) return CardRect{};
    int a = um, b = um + 1, c = vm, d = vm + 1;
    while (a > u0 && at(a - 1, vm)) --a;
    while (b < u1 && at(b, vm)) ++b;
    auto full = [&](int v) {
        for (int u = a; u < b; ++u)
            if (!at(u, v)) return false;
        return true;
    };
    while (c > v0 && full(c - 1)) --c;
    while (d < v1 && full(d)) ++d;
    return flip ? CardRect{c, a, d, b} : CardRect{a, c, b, d};
}

long area(const CardRect& r) { return long(r.x1 - r.x0) * (r.y1 - r.y0); }

}  // namespace

void card_extent(const std::vector<uint32_t>& pixels, int w, int h, CardRect& box, CardRect& core) {
    box = alpha_box(pixels, w, h);
    CardRect wide = opaque_cross(pixels, w, box, false);
    CardRect tall = opaque_cross(pixels, w, box, true);
    core = area(wide) >= area(tall) ? wide : tall;
}

}  // namespace xf
