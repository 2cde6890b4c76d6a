// How an exposed window is repainted: 0 immediate, 1 dirty, 2 retained.
#pragma once

namespace xf {

constexpr int kRenderImmediate = 0;
constexpr int kRenderDirty = 1;
constexpr int kRenderRetained = 2;

// The process-wide render mode; its first use reads the BRISK_RENDER_MODE default.
int& render_mode_state();

// 0 for "immediate", 1 for "dirty", 2 for every other word.
int render_mode_from_word(const char* word);

}  // namespace xf
