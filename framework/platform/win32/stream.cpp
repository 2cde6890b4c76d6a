// Reading files, pipes and child processes as they grow, the Windows form of each call that
// following a log needs.
#include <cerrno>

#include "framework/platform.h"
#include "framework/platform/internal.h"

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <thread>

// The KERNEL32 calls and record needed here, declared by hand so that <windows.h> stays in the
// backend.
namespace {

struct FileTimeRecord {
    unsigned long low, high;
};
struct HandleInformation {  // BY_HANDLE_FILE_INFORMATION
    unsigned long attributes;
    FileTimeRecord created, accessed, written;
    unsigned long volume_serial, size_high, size_low, links, index_high, index_low;
};

void* const kInvalidHandle = reinterpret_cast<void*>(intptr_t(-1));
constexpr unsigned long kGenericRead = 0x80000000ul;
constexpr unsigned long kShareAll = 0x7;  // FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE
constexpr unsigned long kOpenExisting = 3;
constexpr unsigned long kAttributeNormal = 0x80, kBackupSemantics = 0x02000000ul;
constexpr unsigned long kAttributeDirectory = 0x10, kFileTypeDisk = 1;
constexpr unsigned long kFileNotFound = 2, kPathNotFound = 3, kAccessDenied = 5;
constexpr unsigned long kInvalidDrive = 15, kSharingViolation = 32, kNameTooLong = 206;

}  // namespace

extern "C" {
__declspec(dllimport) void* __stdcall CreateFileA(const char* name, unsigned long access,
                                                  unsigned long share, void* security,
                                                  unsigned long disposition, unsigned long flags,
                                                  void* pattern);
__declspec(dllimport) int __stdcall GetFileInformationByHandle(void* file, HandleInformation* info);
__declspec(dllimport) unsigned long __stdcall GetFileType(void* file);
__declspec(dllimport) int __stdcall CloseHandle(void* handle);
__declspec(dllimport) unsigned long __stdcall GetLastError();
}

// The C runtime's errno for the reasons an open fails most often.
static int errno_of(unsigned long error) {
    switch (error) {
    case kFileNotFound:
    case kPathNotFound:
    case kInvalidDrive: return ENOENT;
    case kAccessDenied:
    case kSharingViolation: return EACCES;
    case kNameTooLong: return ENAMETOOLONG;
    default: return EINVAL;
    }
}

// Others may go on writing, renaming and deleting the file while it is read: a log that is
// rotated stays open here until its last bytes are read.
static void* open_shared(const std::string& path, unsigned long access, unsigned long flags) {
    return CreateFileA(path.c_str(), access, kShareAll, nullptr, kOpenExisting, flags, nullptr);
}

int bk_open_read(const std::string& path) {
    void* h = open_shared(path, kGenericRead, kAttributeNormal);
    if (h == kInvalidHandle) {
        errno = errno_of(GetLastError());
        return -1;
    }
    int fd = _open_osfhandle(intptr_t(h), _O_RDONLY | _O_BINARY);
    if (fd < 0) CloseHandle(h);
    return fd;
}

// The runtime's _read, once it met a file's end, reports the end again without reading; a seek
// to where the file is read clears that, so bytes appended since are seen (a pipe cannot seek).
long bk_read_some(int fd, char* dst, size_t room) {
    unsigned n = room < 0x7fffffffu ? unsigned(room) : 0x7fffffffu;
    (void)_lseeki64(fd, 0, SEEK_CUR);
    return _read(fd, dst, n);
}

void bk_close_fd(int fd) { _close(fd); }

// Windows has no inodes: the volume's serial number and the file's index on it name a file, the
// same through a path and through an open handle (the runtime's st_dev is not: a path's names its
// drive, a descriptor's is 0).
static BkFileState handle_state(void* h) {
    HandleInformation info;
    if (h == kInvalidHandle || !GetFileInformationByHandle(h, &info)) return BkFileState{};
    BkFileState s;
    s.exists = true;
    s.regular = GetFileType(h) == kFileTypeDisk && (info.attributes & kAttributeDirectory) == 0;
    s.device = info.volume_serial;
    s.id = (unsigned long long)info.index_high << 32 | info.index_low;
    s.size = (unsigned long long)info.size_high << 32 | info.size_low;
    return s;
}

// A pipe or a console has no file index: what the runtime tells of it.
BkFileState bk_fd_state(int fd) {
    BkFileState s = handle_state(reinterpret_cast<void*>(_get_osfhandle(fd)));
    struct _stat64 st;
    if (!s.exists && _fstat64(fd, &st) == 0) s = state_of(st, (st.st_mode & _S_IFREG) != 0, 0);
    return s;
}

BkFileState bk_path_state(const std::string& path) {
    void* h = open_shared(path, 0, kBackupSemantics);  // no access asked: a directory opens too
    BkFileState s = handle_state(h);
    if (h != kInvalidHandle) CloseHandle(h);
    return s;
}

bool bk_rewind(int fd) { return _lseeki64(fd, 0, SEEK_SET) == 0; }

// No change notices here: the caller looks on its timer.
bool bk_watch_start(BkFileWatch&, const std::string&) { return false; }

void bk_watch_file(BkFileWatch&, const std::string&) {}

// Steps of 125 ms: a stop is seen within an eighth of a second, and the looks at the wake pipe
// stay under 10 a second.
bool bk_watch_wait(BkFileWatch&, int wake_fd, int, int timeout_ms) {
    using clock = std::chrono::steady_clock;
    const auto end = clock::now() + std::chrono::milliseconds(timeout_ms);
    while (wake_fd < 0 || !bk_input_ready(wake_fd)) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - clock::now());
        if (left.count() <= 0) return true;
        std::this_thread::sleep_for(std::min(left, std::chrono::milliseconds(125)));
    }
    return true;
}

void bk_watch_stop(BkFileWatch&) {}

bool bk_start_reader(const std::string& program, const std::vector<std::string>& args,
                     BkReader& r) {
    r.stream = bk_open_command(program, args);
    if (!r.stream) return false;
    r.fd = _fileno(r.stream);
    return true;
}

// _pclose waits for the program, which would never come for one still running.
int bk_end_reader(BkReader& r, bool output_ended) {
    int status = r.stream && output_ended ? bk_close_command(r.stream) : -1;
    r.stream = nullptr;
    r.fd = -1;
    return status;
}
