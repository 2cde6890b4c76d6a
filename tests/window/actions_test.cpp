// The display-free pieces of the window's actions: sanitizing, the summary rule and the checks that
// turn the entry texts into a console argument list.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/window/headless_actions.h"

namespace {

struct SanitizeCase {
    const char* name;
    std::string in;
    std::string want;
};

TEST(SanitizeDisplay, MapsEveryByteClass) {
    // clang-format off
    const std::vector<SanitizeCase> cases = {
        {"plain text, tab and line feed", "a\tb c\n~", "a\tb c\n~"},
        {"colour codes vanish", "\x1b[1;31mX\x1b[0m\x1b[31mY\x1b[33m\x1b[36mZ\x1b[0m", "XYZ"},
        {"carriage return", "line\r\n", "line?\n"},
        {"utf-8 e acute stays one character", "caf\xc3\xa9!", "caf\xc3\xa9!"},
        {"utf-8 euro sign and check mark stay", "\xe2\x82\xac \xe2\x9c\x93", "\xe2\x82\xac \xe2\x9c\x93"},
        {"a four-byte character stays", "\xf0\x9f\x98\x80", "\xf0\x9f\x98\x80"},
        {"each bad byte one U+FFFD", "a\xff\xc3z", "a\xef\xbf\xbd\xef\xbf\xbdz"},
        {"a cut sequence at the end", "x\xe2\x82", "x\xef\xbf\xbd\xef\xbf\xbd"},
        {"an overlong form is bad bytes", "\xc0\xaf", "\xef\xbf\xbd\xef\xbf\xbd"},
        {"a surrogate is bad bytes", "\xed\xa0\x80", "\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd"},
        {"a C1 control is one ?", "\xc2\x85!", "?!"},
        {"no-break space stays", "\xc2\xa0", "\xc2\xa0"},
        {"delete and other controls", std::string("\x7f\x01\x00z", 4), "???z"},
        {"esc not followed by bracket", "\x1bx", "?x"},
        {"esc as last byte", "ab\x1b", "ab?"},
        {"esc bracket without letter drops the rest", "keep\x1b[12;34 0 9\n", "keep"},
        {"esc bracket at the very end", "keep\x1b[", "keep"},
        {"empty", "", ""},
    };
    // clang-format on
    for (const auto& c : cases) EXPECT_EQ(sanitize_display(c.in), c.want) << c.name;
}

// "café" n times: four characters, five bytes each.
std::string cafes(int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += "caf\xc3\xa9";
    return s;
}

TEST(SummaryOf, IsTheLastNonEmptyLineCutAt110Characters) {
    const std::string long_line(130, 'x');
    const std::vector<SanitizeCase> cases = {
        {"last line", "first\nsecond\n", "second"},
        {"no line end at all", "only", "only"},
        {"trailing empty lines skipped", "a\nlast\n\n\n", "last"},
        {"only line feeds", "\n\n", ""},
        {"empty", "", ""},
        {"colour codes removed first", "x\n\x1b[31m[err] bad\n\x1b[0m", "[err] bad"},
        {"cut at 110 bytes, no ellipsis", "head\n" + long_line + "\n", long_line.substr(0, 110)},
        {"exactly 110 kept whole", std::string(110, 'y'), std::string(110, 'y')},
        {"cut at 110 characters, never inside one", cafes(40), cafes(27) + "ca"},
        {"carriage return shown as ?", "a\r\n", "a?"},
    };
    for (const auto& c : cases) EXPECT_EQ(summary_of(c.in), c.want) << c.name;
}

TEST(SummaryOf, ExampleDataEndsWithItsClosingLine) {
    EXPECT_EQ(summary_of("kernel log: 5 line(s) shown of 5 total\n\x1b[0m[info] x\n\x1b[0m"
                         "example kernel log, 5 lines info..emerg\n"),
              "example kernel log, 5 lines info..emerg");
}

struct RequestCase {
    const char* name;
    std::string lines, filter, level;
    std::vector<std::string> args;  // expected arguments; empty when refused
    std::string error;              // expected refusal line
    std::string status;
};

TEST(BuildLogRequest, ChecksLinesThenLevelAndBuildsTheArguments) {
    const std::string bad_lines = "ringscan: GUI lines must be between 0 and 500";
    // clang-format off
    const std::vector<RequestCase> cases = {
        {"all empty", "", "", "", {"-n", "20"}, "", ""},
        {"blanks only count as empty", " \t", " ", "\r\n", {"-n", "20"}, "", ""},
        {"500 accepted", "500", "", "", {"-n", "500"}, "", ""},
        {"0 accepted", "0", "", "", {"-n", "0"}, "", ""},
        {"501 refused", "501", "", "", {}, bad_lines, "log: bad lines"},
        {"-1 refused", "-1", "", "", {}, bad_lines, "log: bad lines"},
        {"not a number runs with 0", "abc", "", "", {"-n", "0"}, "", ""},
        {"leading digits count", "12abc", "", "", {"-n", "12"}, "", ""},
        {"surrounding blanks trimmed", "  7\t", "", "", {"-n", "7"}, "", ""},
        {"filter keeps inner blanks", "", "  usb  hub ", "", {"-n", "20", "--filter", "usb  hub"},
         "", ""},
        {"level warn", "", "", "warn", {"-n", "20", "--level", "warn"}, "", ""},
        {"all three", "3", "eth0", " err ", {"-n", "3", "--filter", "eth0", "--level", "err"}, "",
         ""},
        {"level is case-sensitive", "", "", "Warn", {}, "ringscan: unknown level Warn",
         "log: bad level"},
        {"unknown level trimmed in message", "", "", " loud ", {}, "ringscan: unknown level loud",
         "log: bad level"},
        {"both bad reports lines", "900", "", "Warn", {}, bad_lines, "log: bad lines"},
        {"option-like filter passed on as is", "", "--verbose", "",
         {"-n", "20", "--filter", "--verbose"}, "", ""},
    };
    // clang-format on
    for (const auto& c : cases) {
        LogRequest r = build_log_request(c.lines, c.filter, c.level);
        bool want_refusal = !c.error.empty();
        EXPECT_EQ(r.refused, want_refusal) << c.name;
        EXPECT_EQ(r.args, c.args) << c.name;
        EXPECT_EQ(r.error, c.error) << c.name;
        EXPECT_EQ(r.status, c.status) << c.name;
    }
}

}  // namespace
