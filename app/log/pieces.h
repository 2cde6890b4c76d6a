// The piece reader: bytes cut into pieces of at most 2047 bytes, each ending at its line end, as
// fgets with a 2048-byte buffer would cut them, handed to a Selector as they are read.
#pragma once

#include <cstddef>
#include <memory>

struct Selector;  // select.h

// Whole pieces go to a Selector at once, the bytes of an unfinished one wait for the rest.
struct PieceReader {
    std::unique_ptr<char[]> buf;
    size_t have = 0;          // bytes of the unfinished piece at the start of buf
    bool drop_zeros = false;  // NUL bytes read are taken out before the cut
    PieceReader();
    // One read of what `fd` has ready; each whole piece goes to `sel`. Returns the bytes read:
    // 0 at the end of input, -1 on a read error (errno tells why: EINTR once a stop signal,
    // g_bk_stop, cut the read short).
    long read_more(int fd, Selector& sel);
    // n bytes held in memory, taken as if read; each whole piece goes to `sel`.
    void take(const char* data, size_t n, Selector& sel);
    // At the end of the input: the unfinished piece, if any, goes to `sel` as the last piece.
    void end_input(Selector& sel);

private:
    void took(size_t n, Selector& sel);  // n more bytes are in buf after the unfinished piece
};

// Reads `fd` to its end into `sel`, starting at a line start. A read error ends the input like
// its end does: what was read until then is the log. False when a stop signal ended it first.
bool read_whole(int fd, Selector& sel);
