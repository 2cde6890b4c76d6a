#include "app/window/actions.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "app/window/headless_actions.h"
#include "app/console/command.h"
#include "app/window/window.h"
#include "app/window/state.h"
#include "app/console/result.h"
#include "app/log/follow/follow.h"
#include "app/window/follow.h"
#include "app/window/start.h"
#include "framework/theme.h"
#include "widgets/entry.h"
#include "widgets/label.h"
#include "widgets/text_view.h"

namespace {

// A label's text never keeps a selection over text it did not have.
void set_label(GtkLabel& label, const std::string& text) {
    label.text = text;
    label.sel_start = -1;
    label.sel_end = -1;
}

constexpr int kLastBoldRank = 2;  // emerg, alert and crit are bold, as on the console

// Each line of the view in its severity's colour, from the theme's set (the plain set without
// one): the result's ranks for the lines of its output, none for the lines after them.
std::vector<LineColour> level_colours(const std::vector<int8_t>& ranks, const std::string& view) {
    const size_t lines = size_t(std::count(view.begin(), view.end(), '\n')) + 1;
    std::vector<LineColour> colours;
    for (size_t i = 0; i < lines; ++i)
        colours.push_back(line_colour(i < ranks.size() ? ranks[i] : -1));
    return colours;
}

// The newest lines in view, as a tail shows them.
void show_in_view(const std::string& view, const std::vector<int8_t>& ranks) {
    g_view->set_text(view, level_colours(ranks, view));
    g_view->show_end();
}

}  // namespace

LineColour line_colour(int rank) {
    const BkRgb* c = bk_level_colour(g_theme, rank);
    bool bold = rank >= 0 && rank <= kLastBoldRank;
    return c ? LineColour{true, srgb_of(*c), bold} : LineColour{};
}

void set_summary(const std::string& text) { set_label(*g_summary_label, summary_of(text)); }

void show_result(const Result& result, const std::string& status) {
    print_result(result);
    std::string view = sanitize_display(result.output);
    for (const auto& e : result.errors) view += sanitize_display(e) + "\n";
    show_in_view(view, result.ranks);
    set_label(*g_status_label, sanitize_display(status));
    if (result.errors.empty()) set_summary(result.output);
    else set_label(*g_summary_label, sanitize_display(result.errors.back()));
}

void show_mock(const char* status) {
    window_follow_stop();
    Result mock = mock_result();
    print_result(mock);
    show_in_view(sanitize_display(mock.output), mock.ranks);
    set_label(*g_status_label, status);
    set_summary(mock.output);
}

void show_log() {
    LogRequest req = build_log_request(g_lines_entry->text, g_filter_entry->text,
                                       g_level_entry->text);
    if (req.refused) {
        Result refusal;
        refusal.errors.push_back(req.error);
        refusal.rc = 2;
        show_result(refusal, req.status);
        return;
    }
    req.args.insert(req.args.end(), g_window_start.source.begin(), g_window_start.source.end());
    const bool follow = g_window_start.follow;
    window_follow_stop();
    if (follow) req.args.push_back("--follow");
    Result r = logic_run(req.args, follow ? &window_follow_plan() : nullptr);
    const bool started = follow && r.rc == 0 && window_follow_plan().active;
    show_result(r, started ? std::string("log: following, 0 new") : fmt("log: rc %d", r.rc));
    if (started) window_follow_start();
    else window_follow_stop();
}

void run_selftest() {
    window_follow_stop();
    Result r = logic_run(std::vector<std::string>{"--selftest"});
    show_result(r, fmt("selftest: rc %d", r.rc));
}
