// The design record: the polished drawing style derived from the chosen theme.
#pragma once

#include <cstdint>

#include "framework/style.h"

struct BkTheme;

namespace xf {

struct Design {
    bool enabled = false;
    double radius_large = 1.1;
    double radius_small = 0.5;
    double spare_factor = 0.9;
    double pad_factor = 0.9;
    int32_t unit = 16;
    int32_t spare_metrics[4] = {18, 8, 14, 8};
    int32_t card_border = 1;
    int32_t card_shadow_offset = 6;
    int32_t card_shadow_blur = 16;
    double card_shadow_alpha = 0.45;
    double highlight = 0.07;
    double shade = 0.05;
    Srgb bg = {13, 17, 23};
    Srgb accent = {188, 140, 255};
    Srgb accent2 = {247, 120, 186};
};

Design& design_ref();

}  // namespace xf

// Switches the design on for `theme` (null, or BRISK_ROUNDED "0"/"off": left untouched).
void bk_apply_design(const BkTheme* theme);

// BRISK_ROUNDED is exactly "0" or "off": the design stays off. Read anew on each call.
bool bk_rounded_off();
