// The command-line words that the common options and the console command share: an option with
// its value (after "=" or the next argument), and a number read from the start of a text.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "framework/option_words.h"

namespace {

struct ValueCase {
    std::vector<std::string> args;  // args[0] is examined
    bool named;                     // the option is there
    bool has_value;
    std::string value;
    size_t next;  // the index after the call
};

TEST(OptionWords, OptionWithValue) {
    const ValueCase cases[] = {
        {{"--interval=0.5"}, true, true, "0.5", 0},
        {{"--interval="}, true, true, "", 0},
        {{"--interval=a=b"}, true, true, "a=b", 0},
        {{"--interval", "--quiet"}, true, true, "--quiet", 1},
        {{"--interval"}, true, false, "", 0},
        {{"--intervals", "1"}, false, false, "", 0},
        {{"--inter", "1"}, false, false, "", 0},
        {{"-n", "1"}, false, false, "", 0},
    };
    for (const ValueCase& c : cases) {
        SCOPED_TRACE(c.args[0]);
        size_t i = 0;
        std::string value;
        bool has_value = false;
        EXPECT_EQ(bk_option_with_value(c.args, i, "--interval", value, has_value), c.named);
        EXPECT_EQ(has_value, c.has_value);
        EXPECT_EQ(value, c.value);
        EXPECT_EQ(i, c.next);
        EXPECT_EQ(bk_names_option(c.args[0], "--interval"), c.named);
    }
}

TEST(OptionWords, LeadingNumber) {
    struct Case {
        std::string text;
        double number;
        bool whole;
    };
    // clang-format off
    const Case cases[] = {
        {"0.5", 0.5, true}, {"5s", 5.0, false}, {"", 0.0, true}, {"-1", -1.0, true},
        {"1e-20", 1e-20, true}, {"x", 0.0, false}, {std::string("5\0x", 3), 5.0, false},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        bool whole = !c.whole;
        EXPECT_EQ(bk_leading_number(c.text, whole), c.number);
        EXPECT_EQ(whole, c.whole);
    }
    bool whole = false;
    EXPECT_TRUE(std::isinf(bk_leading_number("1e400", whole)));
    EXPECT_TRUE(whole);
}

}  // namespace
