// wevtutil's text format (`wevtutil qe System /rd:true /f:text`) read into events, each written as
// one log line, with the Level as the event's priority.
#include <gtest/gtest.h>

#include <string>

#include "app/log/sources/event_log.h"

namespace {

// Three events, newest first as /rd:true gives them; the first has a three-line description.
const char kThreeEvents[] =
    "Event[0]:\r\n"
    "  Log Name: System\r\n"
    "  Source: disk\r\n"
    "  Date: 2026-12-22T10:05:00.000\r\n"
    "  Event ID: 11\r\n"
    "  Task: N/A\r\n"
    "  Level: Error\r\n"
    "  Opcode: N/A\r\n"
    "  Keyword: Classic\r\n"
    "  User: N/A\r\n"
    "  User Name: N/A\r\n"
    "  Computer: DESKTOP-1\r\n"
    "  Description: \r\n"
    "The driver detected a controller error\r\n"
    "on \\Device\\Harddisk1\\DR1.\r\n"
    "   Check the cable.  \r\n"
    "\r\n"
    "Event[1]:\r\n"
    "  Log Name: System\r\n"
    "  Source: Microsoft-Windows-Kernel-Power\r\n"
    "  Date: 2026-12-22T10:01:00.000\r\n"
    "  Event ID: 41\r\n"
    "  Level: Critical\r\n"
    "  Description: \r\n"
    "The system has rebooted without cleanly shutting down first.\r\n"
    "\r\n"
    "Event[2]:\r\n"
    "  Log Name: System\r\n"
    "  Source: Microsoft-Windows-Kernel-General\r\n"
    "  Date: 2026-12-22T10:00:00.000\r\n"
    "  Event ID: 12\r\n"
    "  Level: Information\r\n"
    "  Description: The operating system started.\r\n";

std::string lines_of(const std::vector<LogEvent>& events) {
    std::string out;
    for (const LogEvent& e : events) out += event_line(e);
    return out;
}

TEST(EventLog, EachEventIsOneLineWithItsDescriptionJoined) {
    std::vector<LogEvent> events = parse_wevtutil_text(kThreeEvents);
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(lines_of(events),
              "2026-12-22T10:05:00.000 disk[11]: The driver detected a controller error on "
              "\\Device\\Harddisk1\\DR1. Check the cable.\n"
              "2026-12-22T10:01:00.000 Microsoft-Windows-Kernel-Power[41]: The system has "
              "rebooted without cleanly shutting down first.\n"
              "2026-12-22T10:00:00.000 Microsoft-Windows-Kernel-General[12]: The operating "
              "system started.\n");
    EXPECT_EQ(events[0].level, "Error");
    EXPECT_EQ(events[1].level, "Critical");
}

TEST(EventLog, LfLineEndsReadAsCrLfOnes) {
    std::string lf;
    for (const char* p = kThreeEvents; *p; ++p)
        if (*p != '\r') lf += *p;
    EXPECT_EQ(lines_of(parse_wevtutil_text(lf)), lines_of(parse_wevtutil_text(kThreeEvents)));
}

// The bytes of UTF-16LE text.
std::string utf16le(const std::u16string& text) {
    std::string out;
    for (char16_t c : text) out += {char(c & 0xff), char(c >> 8)};
    return out;
}

// A wevtutil that writes its wide text as it is: UTF-16LE, with or without the byte order mark.
TEST(EventLog, Utf16TextReadsAsItsUtf8) {
    const std::u16string wide =
        u"Event[0]:\n  Source: disk\n  Description: gr\u00fc\u00df \U0001f4be\n";
    const std::string utf8 =
        "Event[0]:\n  Source: disk\n  Description: gr\xc3\xbc\xc3\x9f \xf0\x9f\x92\xbe\n";
    for (const std::u16string& bom : {std::u16string(), std::u16string(u"\ufeff")}) {
        std::vector<LogEvent> events = parse_wevtutil_text(utf16le(bom + wide));
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(lines_of(events), lines_of(parse_wevtutil_text(utf8)));
        EXPECT_EQ(events[0].description, "gr\xc3\xbc\xc3\x9f \xf0\x9f\x92\xbe");
    }
}

TEST(EventLog, TextBeforeTheFirstEventAndMissingFieldsAreNoTrouble) {
    EXPECT_TRUE(parse_wevtutil_text("").empty());
    EXPECT_TRUE(parse_wevtutil_text("Event[x]:\n  Source: s\n").empty());
    std::vector<LogEvent> events = parse_wevtutil_text("note\nEvent[7]:\n  Level: Warning\n");
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(event_line(events[0]), " []:\n");
}

TEST(EventLog, LevelsGiveTheirPriority) {
    const struct {
        const char* level;
        int rank;
    } cases[] = {{"Critical", 2}, {"Error", 3},   {"Warning", 4}, {"Information", 6},
                 {"Verbose", 7},  {"Fehler", -1}, {"", -1},       {"error", -1}};
    for (const auto& c : cases) EXPECT_EQ(event_level_rank(c.level), c.rank) << c.level;
}

}  // namespace
