// libsystemd reads journal files through shared read-only mappings, in windows that the kernel
// fills in large pieces, and every page touched counts in this process's resident size although
// it is the page cache's: reading a whole boot would hold the size of its files. Dropping those
// pages with MADV_DONTNEED is what the kernel does anyway to clean file pages under memory
// pressure: the mapping stays, so every pointer libsystemd holds into it stays valid, and the next
// access maps the same bytes again from the page cache. That holds only for a shared mapping that
// nobody writes through, so nothing else is touched: a private mapping would lose its own copies
// of the pages, and a writable one is not the reader's to manage.
#include "app/log/sources/journal_pages.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

bool ends_with(const std::string& s, const char* tail) {
    size_t n = std::strlen(tail);
    return s.size() >= n && s.compare(s.size() - n, n, tail) == 0;
}

bool inside(const std::string& path, const std::vector<std::string>& folders) {
    for (const std::string& f : folders) {
        bool root = !f.empty() && f.back() == '/';
        if (path.size() > f.size() && path.compare(0, f.size(), f) == 0 &&
            (root || path[f.size()] == '/'))
            return true;
    }
    return false;
}

}  // namespace

bool journal_file_name(const std::string& path) {
    return ends_with(path, ".journal") || ends_with(path, ".journal~");
}

long journal_pages_resident() {
    std::FILE* f = std::fopen("/proc/self/statm", "r");
    long size = 0, resident = 0, file = 0;
    if (!f) return 0;
    if (std::fscanf(f, "%ld %ld %ld", &size, &resident, &file) != 3) file = 0;
    std::fclose(f);
    return file * sysconf(_SC_PAGESIZE);
}

bool journal_pages_line(const std::string& line, const std::vector<std::string>& folders,
                        uintptr_t& from, uintptr_t& to) {
    // "START-END PERMS OFFSET DEV INODE PATH", the numbers in hexadecimal but the inode.
    char perms[5] = {};
    uintmax_t start = 0, end = 0, offset = 0;
    int path_at = 0;
    if (std::sscanf(line.c_str(), "%jx-%jx %4s %jx %*x:%*x %*u %n", &start, &end, perms, &offset,
                    &path_at) != 4 ||
        path_at == 0)
        return false;
    // Kept, for speed alone: the window at a file's start holds its header and hash tables.
    if (std::strcmp(perms, "r--s") != 0 || offset == 0 || end <= start) return false;
    std::string path = line.substr(size_t(path_at));
    if (!path.empty() && path.back() == '\n') path.pop_back();
    // A deleted file's path ends in " (deleted)": passed over.
    if (!journal_file_name(path) || !inside(path, folders)) return false;
    from = uintptr_t(start);
    to = uintptr_t(end);
    return true;
}

bool journal_pages_let_go(const std::vector<std::string>& folders) {
    std::FILE* maps = std::fopen("/proc/self/maps", "r");
    if (!maps) return false;
    char* buf = nullptr;
    size_t cap = 0;
    uintptr_t from = 0, to = 0;
    bool dropped = true;
    while (getline(&buf, &cap, maps) > 0) {
        if (!journal_pages_line(buf, folders, from, to)) continue;
        // The address is the kernel's own, read from the maps.
        void* at = reinterpret_cast<void*>(from);  // NOLINT(performance-no-int-to-ptr)
        if (madvise(at, to - from, MADV_DONTNEED) != 0) dropped = false;
    }
    std::free(buf);
    std::fclose(maps);
    return dropped;
}
