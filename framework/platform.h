// The framework's few operating-system calls, each with its POSIX and its Windows form, so that the
// rest of the framework stays free of platform conditionals.
#pragma once

#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

// Creates one directory (mode 0755 where modes exist); false when it could not be made.
bool bk_make_dir(const std::string& path);

// Creates the directories leading to the last "/" of path (on Windows also a backslash), outermost
// first; "." and an empty prefix are skipped, failures (an existing directory) are ignored.
void bk_make_parent_dirs(const std::string& path);

// True when the open stream is a terminal (a console on Windows).
bool bk_is_terminal(std::FILE* fp);

// Converts a calendar time to UTC fields; false when the time cannot be represented.
bool bk_utc_time(std::time_t t, std::tm& out);

// Converts a calendar time to local time fields and the local offset from UTC in seconds (east
// positive); false when the time cannot be represented.
bool bk_local_time(std::time_t t, std::tm& out, long& utc_offset);

// Makes an anonymous pipe (binary, 4096-byte buffer where a size is taken): fds[0] reads,
// fds[1] writes, never blocking where the system allows it, neither end passed on to the
// programs this process starts. False, with fds untouched, when the system refuses.
bool bk_make_pipe(int fds[2]);

// Writes one byte of value 1, leaving errno as it was; safe to call from a signal handler.
void bk_write_wake_byte(int fd);

// Returns once fd has a byte to read or timeout_ms have passed (or a signal interrupted it).
void bk_wait_readable(int fd, int timeout_ms);

// A write to a pipe that nobody reads any more fails (EPIPE) instead of ending the process, for a
// window that outlives its console's reader and for a follow that ends its command first. Nothing
// where the system has no SIGPIPE. Commands the process starts still get the default.
void bk_survive_broken_pipe();

// After bk_survive_broken_pipe, once standard output's reader has gone: ends the process as a
// write to that reader would have ended it (by SIGPIPE), unless the process was started with
// SIGPIPE ignored; then it returns and the caller reports a write error.
void bk_end_as_broken_pipe();

// Installs `handler` for the stop signals (SIGINT, SIGTERM and, where it exists, SIGHUP, unless
// the process was started with SIGHUP ignored, as nohup starts it) so that a blocking call they
// interrupt returns (EINTR where the system says so) instead of going on.
void bk_catch_stop(void (*handler)(int));

// For a stop handler (async-signal-safe): from now on every blocking call of the process is
// interrupted again every 50 ms (POSIX), so that one that the stop signal came just before, or
// one that starts after it, gives way too. Needs bk_catch_stop first; nothing on Windows.
void bk_interrupt_blocking_calls();

// Opens the null device on each of standard input, output and error that is closed, so that a
// file opened later cannot take its number and be read or written as one of them. Call before
// anything opens a file.
void bk_fill_standard_descriptors();

// std::fopen with `mode`, the file never passed on to the programs this process starts.
std::FILE* bk_open_file(const std::string& path, const char* mode);

// Seconds since boot from "/proc/uptime"; 0 when it cannot be read.
double bk_read_uptime();

// Entries of "/proc" whose name begins with a digit (one per process); 0 without "/proc".
unsigned bk_count_processes();

// This machine's host name, as a window manager shows it beside the window; empty when unknown.
std::string bk_host_name();

// This process's id, as the system numbers it.
long bk_process_id();

// Reading a file or a stream (platform/*/stream.cpp).

// Opens `path` for reading (binary, where text and binary differ); -1 with errno set when it
// cannot.
int bk_open_read(const std::string& path);

// Reads up to `room` bytes that `fd` has ready: the count, 0 at the end of input, -1 with errno
// set on an error (EINTR when a signal interrupted the call before any byte came).
long bk_read_some(int fd, char* dst, size_t room);

void bk_close_fd(int fd);

// Running a program for its output (platform/*/command.cpp).

// True where the system keeps a System event log that wevtutil reads (Windows).
bool bk_has_system_event_log();

// Starts program with args (ASCII), its standard error discarded, and returns its standard
// output to read as text; null when it cannot be started. POSIX: as bk_start_reader runs it.
// Windows: looked up on the absolute folders of PATH with the extensions of PATHEXT, never in the
// current folder, and run by its full path, quoted.
std::FILE* bk_open_command(const std::string& program, const std::vector<std::string>& args);

// Closes a stream of bk_open_command after its program has ended: the exit status, 128 plus the
// signal number when a signal ended it, or -1 when there is none to tell.
int bk_close_command(std::FILE* stream);

// The console the program was started on (platform/*/console.cpp).

// True when standard output is a console that no other process shares: on Windows, a program
// started by a double-click rather than from cmd. Always false on POSIX.
bool bk_started_on_own_console();

// Leaves the console (which closes once nothing else uses it) and sends what would have gone
// there to the null device. Nothing on POSIX.
void bk_leave_console();

// While standard output or error is a console, its output code page is UTF-8, so that log text
// in UTF-8 shows as it is; the old one comes back at exit, and before Ctrl+C, Ctrl+Break or
// closing the console ends the program. Nothing for files and pipes, nor on POSIX.
void bk_console_utf8();

// What a console on a stream makes of colour codes.
enum class BkConsole {
    none,    // no console, or one that needs nothing asked (every POSIX terminal)
    colour,  // a console that shows them: Windows' asked with ENABLE_VIRTUAL_TERMINAL_PROCESSING
    plain,   // a console that refused: they would appear raw
};
BkConsole bk_console_colours(std::FILE* fp);

// The platform's own spelling of a help request ("/?" on Windows), or null.
const char* bk_native_help_word();

// Following a log (platform/*/stream.cpp, the waits in platform/*/platform.cpp).

// Whether `fd` has input, or its end, ready now.
bool bk_input_ready(int fd);

// Waits until `fd` has input (or its end) or `wake_fd` has a byte; where the system cannot wait
// on both it looks 10 times a second. False when `out_fd` failed or hung up meanwhile (its reader
// has gone; POSIX only).
bool bk_wait_input(int fd, int wake_fd, int out_fd);

// What a path or an open descriptor refers to: `id` names the file (its inode where there are
// inodes), `size` is its length in bytes.
struct BkFileState {
    bool exists = false;
    bool regular = false;
    unsigned long long device = 0, id = 0, size = 0;
};
BkFileState bk_fd_state(int fd);
BkFileState bk_path_state(const std::string& path);

// Moves the read position of `fd` back to the start; false when it cannot.
bool bk_rewind(int fd);

// Change notices for one path: writes to the file there and files created or moved in at it.
struct BkFileWatch {
    int fd = -1;       // the notice queue; -1 where the system gives none
    int file_wd = -1;  // the watch on the file itself
};

// Starts watching `path`; false where the system gives no notices (the caller then looks on a
// timer).
bool bk_watch_start(BkFileWatch& w, const std::string& path);

// Moves the file part of the watch to the file now at `path`, after it was replaced.
void bk_watch_file(BkFileWatch& w, const std::string& path);

// Returns once a notice arrived (it is consumed), `wake_fd` has a byte, or `timeout_ms` passed;
// false when `out_fd` failed or hung up meanwhile, as bk_wait_input tells.
bool bk_watch_wait(BkFileWatch& w, int wake_fd, int out_fd, int timeout_ms);

void bk_watch_stop(BkFileWatch& w);

// A program whose standard output is read while it runs.
struct BkReader {
    int fd = -1;                  // its standard output
    long pid = -1;                // the program, leader of a process group of its own (POSIX)
    std::FILE* stream = nullptr;  // the stream of bk_open_command (Windows)
};

// Starts program with args, its standard error discarded and its standard output into r.fd; false
// when it cannot be started. POSIX (platform/posix/child.cpp): looked up in the absolute folders of
// PATH (the system's default path when PATH is unset) and run by its full path without a shell,
// with the default signal actions, an empty signal mask and only the standard descriptors, in a
// process group of its own, so that ending it ends everything it started; on Linux it dies with
// this process. Windows: as bk_open_command runs it.
bool bk_start_reader(const std::string& program, const std::vector<std::string>& args, BkReader& r);

// Closes r.fd and waits for the program: its exit status (128 + the signal that ended it), or -1
// when there is none to tell. When its output has not ended, the program and all it started are
// ended first (SIGTERM to its group); a group still there a second later gets SIGKILL, so the wait
// is bounded. Windows can end no process here and leaves it to the end of this program.
int bk_end_reader(BkReader& r, bool output_ended);
