// A log read from a file or from standard input (--file PATH, "-" for standard input) instead of
// the kernel log: opened, read through the piece reader, and the messages its failures give.
#pragma once

#include <cstdint>
#include <string>

#include "app/log/kernel_prio.h"
#include "app/log/pieces.h"
#include "app/log/select.h"

struct LogFile {
    std::string path;  // as given; "-" is standard input
    int fd = -1;
    PieceReader reader;    // an unfinished last piece waits here for its line end
    uint64_t offset = 0;   // bytes read since the file was opened
    bool regular = false;  // a regular file given by path: followed as it grows, in place
    // A regular file whose size says 0 while it holds bytes (procfs, sysfs): a size below what
    // was read tells nothing about it.
    bool sizeless = false;
    bool ended = false;  // a stream (pipe, terminal, standard input) reached its end
    // Where the cut stands between reads, carried into each Selector that reads f: the priority
    // prefix its lines carry, whether the next byte starts a line, the prefix's level of the
    // line under way and of the last line that carried one.
    LinePrefix prefix = LinePrefix::none;
    bool line_start = true;
    int8_t kernel_rank = -1;
    int8_t message_rank = -1;
    // The time of the line under way, and whether the next piece starts a line.
    int64_t line_time = kNoTime;
    bool new_line = true;
};

// The priority prefix a file's lines may carry under `prio`: a syslog "<N>", which stays part of
// the text.
LinePrefix file_line_prefix(Prio prio);

// Opens f.path; false with "ringscan: cannot open PATH: ..." in `error` (also when a stop signal
// interrupted the open).
bool log_file_open(LogFile& f, std::string& error);

// One read of what f has ready into `sel`: the bytes read, 0 at the end or after a stop signal,
// -1 on a read error with "ringscan: cannot read PATH: ..." in `error`.
long log_file_read_more(LogFile& f, Selector& sel, std::string& error);

// At the end of f's content: its unfinished last piece, if any, goes to `sel` as a line, and the
// next byte read starts a line.
void log_file_end_content(LogFile& f, Selector& sel);

// Reads f to its end into `sel`, leaving an unfinished last piece in f.reader; false with the
// read error in `error`.
bool log_file_read_to_end(LogFile& f, Selector& sel, std::string& error);

// The backlog of a followed f: a regular file to its end, its unfinished last piece left waiting
// in f.reader; standard input that is a file to its end; any other stream while input is ready
// at once, at most 1 MiB, so that a writer that never pauses still gets its lines shown. False
// with the read error in `error`.
bool log_file_read_backlog(LogFile& f, Selector& sel, std::string& error);

// Closes f (standard input stays open).
void log_file_close(LogFile& f);
