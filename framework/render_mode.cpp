#include "framework/render_mode.h"

#include <cstdlib>
#include <cstring>

namespace xf {

int render_mode_from_word(const char* word) {
    if (word && std::strcmp(word, "immediate") == 0) return kRenderImmediate;
    if (word && std::strcmp(word, "dirty") == 0) return kRenderDirty;
    return kRenderRetained;
}

int& render_mode_state() {
    static int mode = render_mode_from_word(std::getenv("BRISK_RENDER_MODE"));
    return mode;
}

}  // namespace xf
