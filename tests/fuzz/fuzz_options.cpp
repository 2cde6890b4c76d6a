// The common option parser on arbitrary argument vectors, with BRISK_THEME unset, set to a theme
// name or set to arbitrary text. Input: one control byte, then arguments separated by NUL bytes.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "framework/design.h"
#include "framework/options.h"
#include "framework/render_mode.h"
#include "framework/theme.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

const std::vector<std::string> kAppOptions = {"--filter", "--filter=", "--level",    "--level=",
                                              "--logic",  "--logic=",  "--selftest", "--selftest="};
const std::vector<std::string> kFields = {"uptime_seconds", "process_count"};

// The environment as the control byte asks: bit 0 sets BRISK_THEME, bit 1 takes a real theme
// name (bits 4-7 pick it), otherwise the first argument is the variable's text.
void set_theme_env(uint8_t control, std::vector<std::string>& args) {
    if (!(control & 1)) {
        unsetenv("BRISK_THEME");
        return;
    }
    std::string value;
    if (control & 2) {
        value = kBkThemes[(control >> 4) % kBkThemeCount].name;
    } else if (!args.empty()) {
        value = args.front();
        args.erase(args.begin());
    }
    setenv("BRISK_THEME", value.c_str(), 1);
}

bool is_subsequence(const std::vector<std::string>& part, const std::vector<std::string>& all) {
    size_t j = 0;
    for (const std::string& a : all)
        if (j < part.size() && part[j] == a) ++j;
    return j == part.size();
}

bool known_theme(const BkTheme* t) { return t >= kBkThemes && t < kBkThemes + kBkThemeCount; }

void check_continued(const BkOptions& o, const std::vector<std::string>& args) {
    FUZZ_CHECK(is_subsequence(o.rest, args));
    FUZZ_CHECK((o.width == 0 && o.height == 0) ||
               (o.width >= 200 && o.width <= 7680 && o.height >= 150 && o.height <= 4320));
    FUZZ_CHECK(o.interval > 0.0);
    const char* modes[] = {"", "immediate", "dirty", "retained", "prerender"};
    FUZZ_CHECK(std::find(std::begin(modes), std::end(modes), o.render_mode) != std::end(modes));
    FUZZ_CHECK(o.theme == nullptr || (known_theme(o.theme) && bk_theme_active_ref() == o.theme));
    for (const std::string& r : o.rest) {
        bool app_option = std::find(kAppOptions.begin(), kAppOptions.end(), r) != kAppOptions.end();
        bool after_logic = std::find(o.rest.begin(), o.rest.end(), "--logic") != o.rest.end();
        bool prefixed = r.rfind("--filter=", 0) == 0 || r.rfind("--level=", 0) == 0 ||
                        r.rfind("--logic=", 0) == 0 || r.rfind("--selftest=", 0) == 0;
        FUZZ_CHECK(r.rfind("--", 0) != 0 || app_option || prefixed || after_logic);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::quiet_stdio();
    uint8_t control = fuzz::take_byte(data, size);
    std::vector<std::string> args = fuzz::split_args(data, size, 32);
    set_theme_env(control, args);

    std::vector<const char*> argv = {"ringscan"};
    for (const std::string& a : args) argv.push_back(a.c_str());
    BkOptions out;
    bk_theme_active_ref() = nullptr;
    xf::design_ref() = xf::Design{};
    xf::render_mode_state() = xf::kRenderRetained;

    int r = bk_options_parse(int(argv.size()), argv.data(), "ringscan", "1.0.0", "app options",
                             kAppOptions, kFields, out);
    FUZZ_CHECK(r == 0 || r == 1 || r == 2);
    int mode = xf::render_mode_state();
    FUZZ_CHECK(mode >= 0 && mode <= 2);
    if (r == 0) check_continued(out, args);
    return 0;
}
