// The built ringscan on the window road with --screenshot and --logging, against the binary's own
// Xvfb: the files it writes, what it prints on standard error and its exit status.
#include "tests/support/xvfb.h"

#include "tests/services/temp_dir.h"
#include "tests/support/png_read.h"

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <set>
#include <thread>

// POSIX leaves it to the program to declare this variable.
extern char** environ;

namespace {

// ringscan started in the background with its output in files, so that a test can signal it.
class Ringscan {
public:
    // Only the paths are set here; the child creates the files itself in exec_child().
    explicit Ringscan(const TempDir& dir) : out_(dir / "stdout.txt"), err_(dir / "stderr.txt") {}
    // Ends a child that is still running, for example when an assertion left the test early, and
    // reaps it so that no zombie stays. After a completed wait() pid_ is -1 and nothing is
    // signalled.
    ~Ringscan() {
        if (pid_ <= 0) return;
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }

    // Builds the argument and environment arrays before fork(), so the child only has to open its
    // files and exec. True means that the fork worked; a failed exec shows later as status 127
    // from wait().
    bool start(const std::vector<std::string>& args) {
        std::vector<std::string> argv_s = {RINGSCAN_BINARY}, env_s;
        argv_s.insert(argv_s.end(), args.begin(), args.end());
        // Drops variables whose name begins with BRISK_, so the tester's own settings do not reach
        // the child. rfind() with position 0 matches at the start only: "BRISK_A=1" goes,
        // "MY_BRISK_A=1" stays.
        for (char** e = environ; *e; ++e)
            if (std::string(*e).rfind("BRISK_", 0) != 0) env_s.push_back(*e);
        std::vector<char*> argv = c_strings(argv_s), envp = c_strings(env_s);
        pid_ = fork();
        if (pid_ == 0) exec_child(argv.data(), envp.data());
        return pid_ > 0;
    }
    // Needs a running child: pid_ holds its id only from a successful start() until wait() reaps
    // it.
    void signal(int sig) const { kill(pid_, sig); }

    // The exit status (128 + signal when killed); -1 when it had not ended after `seconds`.
    int wait(int seconds = 30) {
        // Polls every 10 ms, so 30 seconds are 3000 rounds; WNOHANG keeps waitpid() from blocking
        // past that limit.
        for (int i = 0; i < seconds * 100; ++i) {
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                // The id is free for reuse once the child is reaped, so it is forgotten here and
                // the destructor cannot kill another process. After a timeout it is kept, and the
                // destructor ends the child.
                pid_ = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return -1;
    }
    std::string err() const { return read_file_bytes(err_); }

private:
    // The result points into the strings of v, so v must outlive it and stay unchanged. The
    // closing null pointer is the end mark that execve() needs.
    static std::vector<char*> c_strings(std::vector<std::string>& v) {
        std::vector<char*> out;
        for (std::string& s : v) out.push_back(&s[0]);
        out.push_back(nullptr);
        return out;
    }
    // Runs in the forked child and does not return. It leaves by _exit(), which skips the exit
    // handlers and stdio buffers copied from the test process. 126 means that an output file could
    // not be opened and 127 that the exec failed, both apart from the 0, 1 and 2 expected of
    // ringscan here. O_TRUNC empties the output of an earlier run in the same directory.
    [[noreturn]] void exec_child(char** argv, char** envp) {
        int out = open(out_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int err = open(err_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (out < 0 || err < 0) _exit(126);
        dup2(out, 1);
        dup2(err, 2);
        execve(argv[0], argv, envp);
        _exit(127);
    }

    std::string out_, err_;
    pid_t pid_ = -1;
};

// Returns only lines ended by a newline: "a\nb" gives just "a". A row still being written is
// therefore not counted while a test polls the log.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t nl; (nl = text.find('\n', start)) != std::string::npos; start = nl + 1)
        lines.push_back(text.substr(start, nl - start));
    return lines;
}

// A stamp such as 2024-05-01T09:30:00Z is 20 characters long, so a row counts when ",ringscan,"
// and the event begin right after it. The header does not match.
size_t rows_with(const std::string& csv, const std::string& event) {
    size_t n = 0;
    for (const std::string& line : lines_of(csv))
        if (line.find(",ringscan," + event) == 20) ++n;
    return n;
}

// Polls for the first sample row; the caller's wait() bounds a run that never writes one.
void wait_for_sample(const std::string& path) {
    // Gives up after 2000 rounds of 10 ms, about 20 seconds, without failing the test itself.
    for (int i = 0; i < 2000 && rows_with(read_file_bytes(path), "sample") == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

const std::string kHeader = "timestamp,app,event,uptime_seconds,process_count";

void expect_closed_log(const std::string& path, size_t samples) {
    const std::string csv = read_file_bytes(path);
    const std::vector<std::string> lines = lines_of(csv);
    // Header, one sample and the shutdown row make three lines at least. The ASSERT also keeps
    // front() and back() from being used on an empty list; it leaves this helper only, not the
    // calling test.
    ASSERT_GE(lines.size(), 3u) << csv;
    EXPECT_EQ(lines.front(), kHeader);
    EXPECT_EQ(rows_with(csv, "sample"), samples) << csv;
    EXPECT_EQ(rows_with(csv, "shutdown"), 1u) << csv;
    EXPECT_EQ(lines.back().substr(20), ",ringscan,shutdown,,") << csv;
}

// dir is declared before ringscan because ringscan takes its paths from it. Members are destroyed
// in reverse order, so a child left running is killed while the directory still exists.
class EndToEnd : public support::XvfbTest {
protected:
    TempDir dir;
    Ringscan ringscan{dir};
};

TEST_F(EndToEnd, ScreenshotAloneWritesTheDrawnWindow) {
    const std::string shot = dir / "shots/window.png";
    ASSERT_TRUE(ringscan.start({"--screenshot", shot}));
    EXPECT_EQ(ringscan.wait(), 0);
    EXPECT_EQ(ringscan.err(), "screenshot written to " + shot + "\n");
    EXPECT_FALSE(file_exists(dir / "log.csv"));
    PngPixels png;
    std::string err;
    ASSERT_TRUE(png_read_rgb(shot, png, err)) << err;
    EXPECT_EQ(png.width, 760);
    EXPECT_EQ(png.height, 560);
    EXPECT_EQ(png.at(5, 5), 0xFFFFFFu);  // the window background without a theme
    // A blank window would give a single colour; background, frames and text must give at least
    // three.
    std::set<uint32_t> colours;
    for (int y = 0; y < png.height; ++y)
        for (int x = 0; x < png.width; ++x) colours.insert(png.at(x, y));
    EXPECT_GE(colours.size(), 3u) << "the form (frames, buttons, text) is missing";
}

TEST_F(EndToEnd, QuietScreenshotAtAGeometryPrintsNothing) {
    const std::string shot = dir / "quiet.png";
    ASSERT_TRUE(ringscan.start({"--quiet", "--geometry", "800x600", "--screenshot", shot}));
    EXPECT_EQ(ringscan.wait(), 0);
    EXPECT_EQ(ringscan.err(), "");
    PngPixels png;
    std::string err;
    ASSERT_TRUE(png_read_rgb(shot, png, err)) << err;
    EXPECT_EQ(png.width, 800);
    EXPECT_EQ(png.height, 600);
}

TEST_F(EndToEnd, LoggingEndsWithAShutdownRowOnSigtermAndSigint) {
    for (int sig : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(strsignal(sig));
        const std::string log = dir / ("logs/run" + std::to_string(sig) + ".csv");
        // A new child for each signal, with its own log name, so the second run does not append to
        // the first log.
        Ringscan run(dir);
        ASSERT_TRUE(run.start({"--logging", log}));
        // Signalling before the first row could reach ringscan while it is still starting, and the
        // log would lack its sample.
        wait_for_sample(log);
        run.signal(sig);
        // Status 0 shows that the signal was handled: a run killed by it would give 128 + 15 = 143
        // for SIGTERM or 130 for SIGINT.
        EXPECT_EQ(run.wait(), 0);
        expect_closed_log(log, 1);
    }
}

// Samples at about 0, 0.5, 1.0 and 1.5 seconds; at 2.0 the screenshot comes first and ends the run.
TEST_F(EndToEnd, ScreenshotWithLoggingEvery500msWritesFourSamples) {
    const std::string log = dir / "log.csv";
    ASSERT_TRUE(
        ringscan.start({"--logging", log, "--screenshot", dir / "s.png", "--interval", "0.5"}));
    EXPECT_EQ(ringscan.wait(), 0);
    expect_closed_log(log, 4);
    EXPECT_TRUE(file_exists(dir / "s.png"));
}

TEST_F(EndToEnd, LogWithAnotherHeaderIsRefusedAndLeftUnchanged) {
    const std::string log = dir / "other.csv";
    // This header lacks process_count, the last expected column.
    const std::string before =
        "timestamp,app,event,uptime_seconds\n2024-05-01T09:30:00Z,x,sample,1\n";
    write_file_bytes(log, before);
    // A screenshot is asked for as well, so its absence below shows that the refusal ended the run
    // first.
    ASSERT_TRUE(ringscan.start({"--logging", log, "--screenshot", dir / "no.png"}));
    EXPECT_EQ(ringscan.wait(), 2);
    EXPECT_EQ(ringscan.err(), "error: logging file " + log +
                                  " exists with different header 'timestamp,app,event,"
                                  "uptime_seconds', expected '" +
                                  kHeader + "'; refusing to append/truncate\n");
    EXPECT_EQ(read_file_bytes(log), before);
    EXPECT_FALSE(file_exists(dir / "no.png"));
}

// Another user's symbolic link in a sticky world-writable folder, pointing at a file that is not
// theirs: the screenshot replaces the link and leaves that file as it was.
TEST_F(EndToEnd, ScreenshotReplacesASymbolicLinkAndLeavesItsTarget) {
    const std::string shared = dir / "shared", target = dir / "system.conf";
    ASSERT_EQ(mkdir(shared.c_str(), 01777), 0);
    // mkdir() masks the mode with the umask, so 022 would leave 01755; chmod() sets the full mode.
    ASSERT_EQ(chmod(shared.c_str(), 01777), 0);
    write_file_bytes(target, "setting=1\n");
    const std::string shot = shared + "/shot.png";
    ASSERT_EQ(symlink(target.c_str(), shot.c_str()), 0);
    ASSERT_TRUE(ringscan.start({"--screenshot", shot}));
    EXPECT_EQ(ringscan.wait(), 0);
    EXPECT_EQ(ringscan.err(), "screenshot written to " + shot + "\n");
    EXPECT_EQ(read_file_bytes(target), "setting=1\n");
    struct stat st;
    // lstat() looks at the entry itself. stat() would follow a link left in place and report its
    // target as a regular file.
    ASSERT_EQ(lstat(shot.c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    PngPixels png;
    std::string err;
    EXPECT_TRUE(png_read_rgb(shot, png, err)) << err;
}

// A dangling symbolic link where the log is to be created is refused: nothing is created at its
// target, and the run ends with status 2 before any window.
TEST_F(EndToEnd, LoggingRefusesADanglingSymbolicLink) {
    const std::string log = dir / "log.csv", target = dir / "elsewhere.csv";
    ASSERT_EQ(symlink(target.c_str(), log.c_str()), 0);
    ASSERT_TRUE(ringscan.start({"--logging", log, "--screenshot", dir / "no.png"}));
    EXPECT_EQ(ringscan.wait(), 2);
    EXPECT_EQ(ringscan.err(), "error: cannot open logging file " + log +
                                  ": a symbolic link to a missing file, not followed\n");
    EXPECT_FALSE(file_exists(target));
    EXPECT_FALSE(file_exists(dir / "no.png"));
}

TEST_F(EndToEnd, WindowLargerThanTheScreenFailsWithStatus1) {
    const std::string shot = dir / "big.png";
    ASSERT_TRUE(ringscan.start({"--geometry", "1400x1100", "--screenshot", shot}));
    // XGetImage fails when part of the window lies outside the screen. That gives status 1, while
    // a log that cannot be used gives 2.
    EXPECT_EQ(ringscan.wait(), 1);
    EXPECT_EQ(ringscan.err(), "error: XGetImage failed\n");
    EXPECT_FALSE(file_exists(shot));
}

}  // namespace
