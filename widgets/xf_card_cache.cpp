// The card cache: one rendered image per distinct CardSpec, for the whole process, emptied whole
// when it passes its bound at an insert.
#include <functional>

#include "widgets/xf_card_internal.h"

namespace xf {

namespace {

bool same(Srgb a, Srgb b) { return a.r == b.r && a.g == b.g && a.b == b.b; }

uint64_t packed(Srgb c) {
    return uint64_t(uint32_t(c.r)) << 40 ^ uint64_t(uint32_t(c.g)) << 20 ^ uint32_t(c.b);
}

void mix(std::size_t& h, uint64_t v) {
    h ^= std::hash<uint64_t>()(v) + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
}

}  // namespace

bool operator==(const CardSpec& a, const CardSpec& b) {
    return a.width == b.width && a.height == b.height && a.radius == b.radius &&
           a.border_width == b.border_width && a.shadow_dy == b.shadow_dy &&
           a.shadow_blur == b.shadow_blur && a.shadow_alpha == b.shadow_alpha &&
           same(a.top, b.top) && same(a.bottom, b.bottom) && same(a.border, b.border) &&
           same(a.backdrop, b.backdrop);
}

std::size_t CardKeyHash::operator()(const CardKey& k) const {
    std::size_t h = 0;
    for (int v : {k.width, k.height, k.radius, k.border_width, k.shadow_dy, k.shadow_blur})
        mix(h, uint64_t(uint32_t(v)));
    mix(h, std::hash<double>()(k.shadow_alpha));
    for (Srgb c : {k.top, k.bottom, k.border, k.backdrop}) mix(h, packed(c));
    return h;
}

// Never destroyed: a connection closed while the process exits (after this would have been
// destroyed) still tells the cache to forget its composites.
CardCache& card_cache() {
    static CardCache* cache = new CardCache;
    return *cache;
}

namespace card {

CachedCard& cached_card(const CardSpec& spec) {
    CardCache& cache = card_cache();
    auto it = cache.find(spec);
    if (it != cache.end()) return it->second;
    CachedCard card;
    card.pixels = render_card_rgba(spec, card.width, card.height);
    card.margin = card_margin(spec);
    card_extent(card.pixels, card.width, card.height, card.box, card.core);
    if (cache.size() > kCardCacheLimit) {
        free_composites();
        cache.clear();
    }
    return cache.emplace(spec, std::move(card)).first->second;
}

}  // namespace card
}  // namespace xf
