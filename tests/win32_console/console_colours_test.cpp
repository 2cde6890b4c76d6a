// Whether ringscan.exe's text lines carry colour codes on Windows: a console that shows them
// keeps today's coloured output, one that refuses them gets plain text, and a file or pipe
// follows --color and NO_COLOR. Wine's console shows the codes raw even when asked, so the
// decision itself is checked, and the asking against a real console of the test's own.
#include <gtest/gtest.h>

#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <cstdio>

#include "app/console/start.h"

namespace {

TEST(Win32ConsoleColours, TheDefaultFollowsWhatTheConsoleMakesOfColourCodes) {
    const struct {
        BkConsole console;
        ColourWhen colour;
    } cases[] = {
        {BkConsole::colour, ColourWhen::always},  // a console with the mode
        {BkConsole::plain, ColourWhen::never},    // a console without it: as --color never
        {BkConsole::none, ColourWhen::always},    // a file or pipe: the [output] rules
    };
    for (const auto& c : cases) EXPECT_EQ(colour_default_for(c.console), c.colour);
}

TEST(Win32ConsoleColours, AFileIsNoConsole) {
    std::FILE* f = std::tmpfile();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(bk_console_colours(f), BkConsole::none);
    std::fclose(f);
}

// A console of the test's own: asking turns ENABLE_VIRTUAL_TERMINAL_PROCESSING on.
TEST(Win32ConsoleColours, AConsoleIsAskedToShowColourCodes) {
    FreeConsole();
    ASSERT_TRUE(AllocConsole());
    // Read access too, as a console's standard output has it: GetConsoleMode needs it.
    HANDLE h = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_WRITE, nullptr,
                           OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    std::FILE* con = _fdopen(_open_osfhandle(intptr_t(h), 0), "w");
    ASSERT_NE(con, nullptr);
    DWORD mode = 0;
    ASSERT_TRUE(GetConsoleMode(h, &mode));
    ASSERT_TRUE(SetConsoleMode(h, mode & ~DWORD(ENABLE_VIRTUAL_TERMINAL_PROCESSING)));
    EXPECT_EQ(bk_console_colours(con), BkConsole::colour);
    ASSERT_TRUE(GetConsoleMode(h, &mode));
    EXPECT_NE(mode & ENABLE_VIRTUAL_TERMINAL_PROCESSING, 0u);
    EXPECT_EQ(bk_console_colours(con), BkConsole::colour);  // already on: asked no more
    std::fclose(con);
    FreeConsole();
}

}  // namespace
