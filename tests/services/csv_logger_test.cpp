/*
 * Checks BkCsvLogger by what it leaves on disk and by the error text it gives back. Most tests
 * open a log inside a fresh TempDir, write a row, close the logger and compare the file's bytes
 * with an expected text. Row times differ from run to run, so the bytes first go through
 * without_timestamps(), which checks each stamp against the clock and puts "TS" in its place. A
 * file must be read after close() or the destructor has run, since that is when the shutdown row
 * is added.
 */
#include <gtest/gtest.h>

#include "framework/csv_logger.h"
#include "tests/services/temp_dir.h"

#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <regex>

namespace {

// Two fields, so a shutdown row ends in two empty cells: "TS,ringscan,shutdown,,". kHeader must
// list the same names in the same order after its three fixed columns.
const std::vector<std::string> kFields = {"uptime_seconds", "process_count"};
const std::string kHeader = "timestamp,app,event,uptime_seconds,process_count";

// Replaces each row's leading UTC timestamp by "TS", checking that it is the current time.
std::string without_timestamps(const std::string& text) {
    // Group 1 holds the start of the text or the newline before the stamp, so a time elsewhere in
    // a row does not match. A stamp cut short, such as "2024-05-01T09:3", does not match either
    // and stays in the text as it is.
    static const std::regex stamp("(^|\n)(\\d{4})-(\\d\\d)-(\\d\\d)T(\\d\\d):(\\d\\d):(\\d\\d)Z");
    std::string out;
    std::sregex_iterator it(text.begin(), text.end(), stamp), end;
    size_t copied = 0;
    for (; it != end; ++it) {
        const std::smatch& m = *it;
        // std::tm counts years from 1900 and months from 0: 2024-05 becomes 124 and 4.
        std::tm parts{};
        parts.tm_year = std::stoi(m[2]) - 1900;
        parts.tm_mon = std::stoi(m[3]) - 1;
        parts.tm_mday = std::stoi(m[4]);
        parts.tm_hour = std::stoi(m[5]);
        parts.tm_min = std::stoi(m[6]);
        parts.tm_sec = std::stoi(m[7]);
        // timegm() reads the parts as UTC, so the result does not depend on the machine's time
        // zone. A stamp more than 60 seconds off fails the test, but the replacing goes on.
        EXPECT_LE(std::labs(long(timegm(&parts) - std::time(nullptr))), 60L) << m.str();
        // The match includes the newline, so it is put back before "TS". In
        // "h\n2024-05-01T09:30:00Z,x" the match starts at 1 and is 21 long: "h", "\n" and "TS" are
        // appended and copying resumes at 22, the comma.
        out += text.substr(copied, size_t(m.position()) - copied) + m[1].str() + "TS";
        copied = size_t(m.position() + m.length());
    }
    return out + text.substr(copied);
}

struct CsvCase {
    const char* name;
    const char* path;                 // inside the temporary directory
    bool existing;                    // whether the file is there beforehand
    std::string before;               // its content then
    std::vector<std::string> values;  // one "sample" row, then close()
    bool opens;
    std::string after;        // expected content, timestamps as TS
    std::string quoted = "";  // the first line as a refusal quotes it
};

// clang-format off
const CsvCase kCases[] = {
    {"new file in missing directories", "a/b/log.csv", false, "", {"12", "34"}, true,
     kHeader + "\nTS,ringscan,sample,12,34\nTS,ringscan,shutdown,,\n"},
    {"empty file gets the header", "log.csv", true, "", {"1", "2"}, true,
     kHeader + "\nTS,ringscan,sample,1,2\nTS,ringscan,shutdown,,\n"},
    {"same header with LF", "log.csv", true, kHeader + "\nold\n", {"5", "6"}, true,
     kHeader + "\nold\nTS,ringscan,sample,5,6\nTS,ringscan,shutdown,,\n"},
    {"same header with CR LF", "log.csv", true, kHeader + "\r\nold\r\n", {"5", "6"}, true,
     kHeader + "\r\nold\r\nTS,ringscan,sample,5,6\nTS,ringscan,shutdown,,\n"},
    {"other header refused", "log.csv", true, "timestamp,app,event,uptime_seconds\nx\n", {"1"},
     false, "timestamp,app,event,uptime_seconds\nx\n", "timestamp,app,event,uptime_seconds"},
    {"NUL after the header refused", "log.csv", true, kHeader + std::string("\0x\n", 3), {"1"},
     false, kHeader + std::string("\0x\n", 3), kHeader + "\\x00x"},
    {"a terminal sequence is quoted inert", "log.csv", true, "\x1b]52;c;aGk=\x07\xc2\x9b\r\n", {"1"},
     false, "\x1b]52;c;aGk=\x07\xc2\x9b\r\n", "\\x1b]52;c;aGk=\\x07\\xc2\\x9b"},
    {"header without a line end", "log.csv", true, kHeader, {"1", "2"}, true,
     kHeader + "\nTS,ringscan,sample,1,2\nTS,ringscan,shutdown,,\n"},
    {"a row cut short is ended first", "log.csv", true, kHeader + "\n2024-05-01T09:3", {"1", "2"},
     true, kHeader + "\n2024-05-01T09:3\nTS,ringscan,sample,1,2\nTS,ringscan,shutdown,,\n"},
    {"fewer values leave columns empty", "log.csv", false, "", {"7"}, true,
     kHeader + "\nTS,ringscan,sample,7,\nTS,ringscan,shutdown,,\n"},
    {"extra values are left out", "log.csv", false, "", {"7", "8", "9"}, true,
     kHeader + "\nTS,ringscan,sample,7,8\nTS,ringscan,shutdown,,\n"},
};
// clang-format on

TEST(CsvLogger, CasesOfOpenLogAndClose) {
    // Each case gets its own directory, logger and error text, so no case sees the file of
    // another.
    for (const CsvCase& c : kCases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string path = dir / c.path;
        // Without this the path does not exist at open(), which differs from an existing file of
        // no bytes.
        if (c.existing) write_file_bytes(path, c.before);
        BkCsvLogger logger;
        std::string err;
        // A wrong result here ends the whole test, so the cases after it do not run.
        ASSERT_EQ(logger.open(path, "ringscan", kFields, err), c.opens) << err;
        // Refused cases come through here too: log() and close() on a logger that did not open
        // must leave the old file byte for byte, which the comparison below shows.
        logger.log(c.values, "sample");
        logger.close();
        EXPECT_EQ(without_timestamps(read_file_bytes(path)), c.after);
        if (!c.opens) {
            EXPECT_EQ(err, "logging file " + path + " exists with different header '" + c.quoted +
                               "', expected '" + kHeader + "'; refusing to append/truncate");
        }
    }
}

TEST(CsvLogger, HeaderListsTheFieldsInOrder) {
    BkCsvLogger logger;
    // header() works without an opened file and follows the present value of fields; with none
    // set, only the three fixed columns remain.
    EXPECT_EQ(logger.header(), "timestamp,app,event");
    logger.fields = kFields;
    EXPECT_EQ(logger.header(), kHeader);
}

TEST(CsvLogger, ClosesOnceAndIgnoresLaterRows) {
    TempDir dir;
    const std::string path = dir / "once.csv";
    {
        // The inner scope makes the destructor run before the file is read, so a second shutdown
        // row from it would show.
        BkCsvLogger logger;
        std::string err;
        ASSERT_TRUE(logger.open(path, "tool", {"a", "b"}, err)) << err;
        logger.close();
        logger.close();
        logger.log({"1", "2"}, "sample");
    }  // the destructor closes again: nothing more
    EXPECT_EQ(without_timestamps(read_file_bytes(path)),
              "timestamp,app,event,a,b\nTS,tool,shutdown,,\n");
}

TEST(CsvLogger, UnopenablePathGivesTheSystemReason) {
    TempDir dir;
    BkCsvLogger logger;
    std::string err;
    // The path is the temporary directory itself, which exists but cannot be opened for writing.
    EXPECT_FALSE(logger.open(dir.path, "ringscan", kFields, err));
    EXPECT_EQ(err, "cannot open logging file " + dir.path + ": Is a directory");
    EXPECT_TRUE(logger.closed());
}

// A missing log is created as a new file only: a dangling symbolic link at the path (as another
// user may leave one in a shared folder) is refused and its target not created. A link to an
// existing log is opened as any existing log is.
TEST(CsvLogger, SymbolicLinksAtThePath) {
    TempDir dir;
    const std::string dangling = dir / "dangling.csv", missing = dir / "missing";
    ASSERT_EQ(symlink(missing.c_str(), dangling.c_str()), 0);
    BkCsvLogger refused;
    std::string err;
    EXPECT_FALSE(refused.open(dangling, "ringscan", kFields, err));
    EXPECT_EQ(err, "cannot open logging file " + dangling +
                       ": a symbolic link to a missing file, not followed");
    EXPECT_FALSE(file_exists(missing));

    const std::string real = dir / "real.csv", linked = dir / "linked.csv";
    write_file_bytes(real, kHeader + "\n");
    ASSERT_EQ(symlink(real.c_str(), linked.c_str()), 0);
    {
        // No close() here: leaving the scope must write the shutdown row. The rows are then looked
        // for in the real file, not through the link.
        BkCsvLogger logger;
        ASSERT_TRUE(logger.open(linked, "ringscan", kFields, err)) << err;
        logger.log({"1", "2"}, "sample");
    }
    EXPECT_EQ(without_timestamps(read_file_bytes(real)),
              kHeader + "\nTS,ringscan,sample,1,2\nTS,ringscan,shutdown,,\n");
}

// Relative paths: no "/" creates nothing, "./sub/x.csv" creates only sub.
TEST(CsvLogger, RelativePathsCreateOnlyNamedDirectories) {
    TempDir dir;
    char old[4096];
    ASSERT_NE(getcwd(old, sizeof old), nullptr);
    ASSERT_EQ(chdir(dir.path.c_str()), 0);
    std::string err1, err2;
    BkCsvLogger plain, nested;
    // Both results are kept and checked only after the old working directory is restored. An
    // ASSERT between the two chdir() calls would return early and leave later tests running in the
    // temporary directory.
    const bool ok1 = plain.open("plain.csv", "ringscan", kFields, err1);
    const bool ok2 = nested.open("./sub/x.csv", "ringscan", kFields, err2);
    ASSERT_EQ(chdir(old), 0);
    EXPECT_TRUE(ok1) << err1;
    EXPECT_TRUE(ok2) << err2;
    size_t entries = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir.path)) {
        (void)e;
        ++entries;
    }
    // The two entries are plain.csv and sub; a stray directory made from either path would raise
    // the count.
    EXPECT_EQ(entries, 2u);
    EXPECT_TRUE(std::filesystem::is_directory(dir / "sub"));
}

}  // namespace
