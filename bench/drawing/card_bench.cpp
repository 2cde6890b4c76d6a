// Cost of the card look on a real X server: rendering a card image, the cached composite of
// draw_card onto a window (over its own last drawing, and as a redraw over the cleared window),
// and as the floor the read-back plus put of the same area that a composite without a kept one
// needs. Prints each composite's time as a ratio to its floor.
#include "tests/support/xvfb.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "framework/design.h"
#include "widgets/xf_card.h"

namespace {

struct Target {
    const char* name;
    int x1, y1, x2, y2;
};
// The text view's and an entry's rectangles, placed so the whole card image is on the window.
const Target kTargets[] = {{"textview", 30, 30, 750, 340}, {"entry", 30, 30, 625, 62}};
const Srgb kTop{40, 44, 52}, kBottom{30, 33, 40}, kBorder{90, 96, 110};

Display* g_dpy = nullptr;
Window g_win = 0;

xf::CardSpec card_for(const Target& t) {
    const xf::Design& d = xf::design_ref();
    xf::CardSpec s;
    s.width = t.x2 - t.x1;
    s.height = t.y2 - t.y1;
    s.radius = std::min(8, std::min(s.width, s.height) / 2);
    s.border_width = d.card_border;
    s.shadow_dy = d.card_shadow_offset;
    s.shadow_blur = d.card_shadow_blur;
    s.shadow_alpha = 0.5 * d.card_shadow_alpha;
    s.top = kTop;
    s.bottom = kBottom;
    s.border = kBorder;
    s.backdrop = d.bg;
    return s;
}

void BM_RenderCard(benchmark::State& state) {
    xf::CardSpec card = card_for(kTargets[state.range(0)]);
    for (auto _ : state) {
        int w = 0, h = 0;
        benchmark::DoNotOptimize(xf::render_card_rgba(card, w, h));
    }
}

void BM_Composite(benchmark::State& state) {
    const Target& t = kTargets[state.range(0)];
    GC gc = DefaultGC(g_dpy, DefaultScreen(g_dpy));
    xf::draw_card(g_dpy, g_win, gc, t.x1, t.y1, t.x2, t.y2, 8, kTop, kBottom, kBorder, 0.5,
                  nullptr);  // fills the card cache
    for (auto _ : state) {
        xf::draw_card(g_dpy, g_win, gc, t.x1, t.y1, t.x2, t.y2, 8, kTop, kBottom, kBorder, 0.5,
                      nullptr);
        XSync(g_dpy, False);
    }
}

// A redraw as the window does it: the area is cleared to the window background, then the card
// composed again over the same screen it was composed over before.
void BM_Redraw(benchmark::State& state) {
    const Target& t = kTargets[state.range(0)];
    int m = xf::card_margin(card_for(t));
    GC gc = DefaultGC(g_dpy, DefaultScreen(g_dpy));
    auto redraw = [&] {
        XClearArea(g_dpy, g_win, t.x1 - m, t.y1 - m, t.x2 - t.x1 + 2 * m, t.y2 - t.y1 + 2 * m,
                   False);
        xf::draw_card(g_dpy, g_win, gc, t.x1, t.y1, t.x2, t.y2, 8, kTop, kBottom, kBorder, 0.5,
                      nullptr);
        XSync(g_dpy, False);
    };
    redraw();  // fills the card cache and keeps the composite
    for (auto _ : state) redraw();
}

// One XGetImage and one XPutImage of the area a composite of the same card touches.
void BM_Floor(benchmark::State& state) {
    const Target& t = kTargets[state.range(0)];
    int m = xf::card_margin(card_for(t));
    int x = t.x1 - m, y = t.y1 - m, w = t.x2 - t.x1 + 2 * m, h = t.y2 - t.y1 + 2 * m;
    GC gc = DefaultGC(g_dpy, DefaultScreen(g_dpy));
    for (auto _ : state) {
        XImage* img = XGetImage(g_dpy, g_win, x, y, w, h, AllPlanes, ZPixmap);
        if (!img) {
            state.SkipWithError("XGetImage failed");
            break;
        }
        XPutImage(g_dpy, g_win, gc, img, 0, 0, x, y, w, h);
        XDestroyImage(img);
        XSync(g_dpy, False);
    }
}

// Repeated, with medians reported, so that a busy machine disturbs the ratios less; run.sh also
// interleaves the repetitions at random.
BENCHMARK(BM_RenderCard)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Composite)
    ->Arg(0)
    ->Arg(1)
    ->UseRealTime()
    ->Repetitions(7)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Redraw)
    ->Arg(0)
    ->Arg(1)
    ->UseRealTime()
    ->Repetitions(7)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Floor)
    ->Arg(0)
    ->Arg(1)
    ->UseRealTime()
    ->Repetitions(7)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);

// Keeps the console output and remembers each benchmark's median real time per iteration.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    RatioReporter() : ConsoleReporter(OO_Tabular) {}  // plain text, no colour codes
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs)
            if (!r.error_occurred && r.aggregate_name == "median")
                times[r.run_name.function_name + "/" + r.run_name.args] = r.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> times;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    g_dpy = support::shared_display();
    if (!g_dpy) {
        std::fprintf(stderr, "card_bench: %s\n", support::shared_error().c_str());
        return 1;
    }
    g_win = support::make_window(g_dpy, 0, 0, 800, 400, 0x202428);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (int i = 0; i < 2; ++i) {
        std::string arg = "/" + std::to_string(i);
        auto f = reporter.times.find("BM_Floor" + arg);
        if (f == reporter.times.end() || f->second <= 0) continue;
        for (const char* name : {"Composite", "Redraw"}) {
            auto c = reporter.times.find(std::string("BM_") + name + arg);
            if (c != reporter.times.end())
                std::printf("%s/floor %-8s %.2f (target <= 1.50)\n", name, kTargets[i].name,
                            c->second / f->second);
        }
    }
    benchmark::Shutdown();
    return 0;
}
