#include "app/log/sources/journal_reader.h"

#include "app/log/sources/journal_pages.h"

#include <dirent.h>
#include <poll.h>
#include <systemd/sd-journal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

struct Journal {
    sd_journal* j = nullptr;
    unsigned since_check = 0;          // entries read since the resident size was last looked at
    bool bounded = true;               // whether the mapped pages are kept under kMappedMax
    std::vector<std::string> folders;  // where its journal files are, without symbolic links
};

void JournalClose::operator()(Journal* j) const {
    if (j && j->j) sd_journal_close(j->j);
    delete j;
}

namespace {

constexpr const char* kSystemDirs[] = {"/run/log/journal", "/var/log/journal"};
constexpr unsigned kCheckEvery = 256;           // entries between looks at the resident size
constexpr long kMappedMax = 24L * 1024 * 1024;  // past this, the journal's pages are let go

std::string read_error(int err) {
    std::string m = std::string("ringscan: cannot read the journal: ") + std::strerror(err);
    if (err == EACCES || err == EPERM)
        m += "; members of the adm or systemd-journal group can read it";
    return m;
}

bool machine_folder(const char* name) {
    return std::strlen(name) == 32 && std::strspn(name, "0123456789abcdef") == 32;
}

// What the journal files of one folder and its machine folders came to when tried one by one.
struct FileScan {
    std::vector<std::string> good;
    std::vector<std::string> warnings;
    int refused = 0;   // errno of a file or folder that may not be read, or 0
    bool bad = false;  // a file was left out
};

void try_file(const std::string& path, FileScan& scan) {
    const char* paths[] = {path.c_str(), nullptr};
    sd_journal* one = nullptr;
    int r = sd_journal_open_files(&one, paths, 0);
    if (r >= 0) {
        sd_journal_close(one);
        scan.good.push_back(path);
        return;
    }
    scan.bad = true;
    if (r == -EACCES || r == -EPERM) scan.refused = -r;
    else if (r == -ENODATA)
        scan.warnings.push_back("ringscan: skipped the truncated journal file " + path);
    else scan.warnings.push_back("ringscan: skipped the corrupt journal file " + path);
}

// The journal files of `dir`, and of its machine folders when `deep`.
void scan_folder(const std::string& dir, bool deep, FileScan& scan) {
    DIR* d = opendir(dir.c_str());
    if (!d) {
        if (errno == EACCES || errno == EPERM) scan.refused = errno;
        return;
    }
    while (const dirent* e = readdir(d)) {
        std::string path = dir + "/" + e->d_name;
        if (journal_file_name(path)) try_file(path, scan);
        else if (deep && machine_folder(e->d_name)) scan_folder(path, false, scan);
    }
    closedir(d);
}

int open_scanned(sd_journal** j, const std::string* dir, const FileScan& scan) {
    if (!dir) return sd_journal_open(j, SD_JOURNAL_LOCAL_ONLY);
    if (!scan.bad) return sd_journal_open_directory(j, dir->c_str(), 0);
    std::vector<const char*> paths;
    for (const std::string& p : scan.good) paths.push_back(p.c_str());
    paths.push_back(nullptr);
    return sd_journal_open_files(j, paths.data(), 0);
}

// The realtime of the entry at the head (or tail) of what the matches let through: 1, or 0 when
// they let nothing through, or a negative errno.
int end_time(sd_journal* j, bool head, uint64_t& usec) {
    int r = head ? sd_journal_seek_head(j) : sd_journal_seek_tail(j);
    if (r >= 0) r = head ? sd_journal_next(j) : sd_journal_previous(j);
    if (r <= 0) return r;
    r = sd_journal_get_realtime_usec(j, &usec);
    return r < 0 ? r : 1;
}

// The first and last times of boot `b`: 1, or 0 when it has no entry left, or a negative errno.
int boot_times(sd_journal* j, JournalBoot& b) {
    sd_journal_flush_matches(j);
    std::string match = "_BOOT_ID=" + b.id;
    int r = sd_journal_add_match(j, match.data(), match.size());
    if (r >= 0) r = end_time(j, true, b.first_usec);
    if (r > 0) r = end_time(j, false, b.last_usec);
    return r;
}

// The times of each boot of `boots`, those without an entry left out: 0, or a negative errno.
int fill_boot_times(sd_journal* j, std::vector<JournalBoot>& boots) {
    for (JournalBoot& b : boots) {
        int r = boot_times(j, b);
        if (r < 0) return r;
        if (r == 0) b.first_usec = UINT64_MAX;
    }
    boots.erase(std::remove_if(boots.begin(), boots.end(),
                               [](const JournalBoot& b) { return b.first_usec == UINT64_MAX; }),
                boots.end());
    return 0;
}

bool boot_ids(sd_journal* j, std::vector<JournalBoot>& boots, int& r) {
    r = sd_journal_query_unique(j, "_BOOT_ID");
    if (r < 0) return false;
    const void* data;
    size_t len;
    while ((r = sd_journal_enumerate_unique(j, &data, &len)) > 0) {
        const char* s = static_cast<const char*>(data);
        if (len == 9 + 32 && std::memcmp(s, "_BOOT_ID=", 9) == 0)
            boots.push_back({std::string(s + 9, 32)});
    }
    return r >= 0;
}

// The field `name` ("MESSAGE=") of the current entry: its value, or false when it has none.
bool field(sd_journal* j, const char* name, size_t name_len, const char*& value, size_t& len) {
    const void* data;
    size_t n;
    if (sd_journal_get_data(j, name, &data, &n) < 0 || n <= name_len) return false;
    value = static_cast<const char*>(data) + name_len + 1;
    len = n - name_len - 1;
    return true;
}

// Past kMappedMax of mapped file pages, the journal files' pages are let go (journal_pages.cpp).
// When that cannot be done, they are left to the kernel from then on, as for a long tail.
void bound_resident(Journal& j) {
    if (!j.bounded || ++j.since_check < kCheckEvery) return;
    j.since_check = 0;
    if (journal_pages_resident() > kMappedMax && !journal_pages_let_go(j.folders))
        j.bounded = false;
}

// The folders whose journal files may be opened, as /proc/self/maps names them.
std::vector<std::string> real_folders(const std::string* dir) {
    std::vector<std::string> folders;
    auto add = [&folders](const char* path) {
        if (char* real = realpath(path, nullptr)) {
            folders.emplace_back(real);
            std::free(real);
        }
    };
    if (dir) add(dir->c_str());
    else
        for (const char* d : kSystemDirs) add(d);
    return folders;
}

// How long a wait may last before the journal wants to be looked at again (a file system
// without change notices): -1 for as long as it takes.
int wait_ms(sd_journal* j) {
    uint64_t until = UINT64_MAX;
    if (sd_journal_get_timeout(j, &until) < 0 || until == UINT64_MAX) return -1;
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    uint64_t at = uint64_t(now.tv_sec) * 1000000 + uint64_t(now.tv_nsec) / 1000;
    return until > at ? int(std::min<uint64_t>((until - at + 999) / 1000, 60000)) : 0;
}

}  // namespace

bool journal_available() { return true; }

const char* journal_unavailable_message() {
    return "ringscan: the systemd journal is not available on this system";
}

JournalPtr journal_open(const std::string* dir, std::vector<std::string>& warnings,
                        std::string& error) {
    FileScan scan;
    if (dir) scan_folder(*dir, true, scan);
    else
        for (const char* d : kSystemDirs) scan_folder(d, true, scan);
    warnings.insert(warnings.end(), scan.warnings.begin(), scan.warnings.end());
    // The system's kernel lines are in its system journal: the user's own journal files, which
    // the user may read, hold none of them.
    if (scan.refused && (scan.good.empty() || !dir)) {
        error = read_error(scan.refused);
        return nullptr;
    }
    JournalPtr j(new Journal);
    int r = open_scanned(&j->j, dir, scan);
    if (r < 0) {
        error = read_error(-r);
        return nullptr;
    }
    sd_journal_set_data_threshold(j->j, 0);  // whole fields, however long
    j->folders = real_folders(dir);
    return j;
}

void journal_bound_pages(Journal& j, bool bounded) { j.bounded = bounded; }

bool journal_boots(Journal& j, std::vector<JournalBoot>& boots, std::string& error) {
    int r = 0;
    sd_journal_flush_matches(j.j);
    if (!boot_ids(j.j, boots, r)) {
        error = read_error(-r);
        return false;
    }
    r = fill_boot_times(j.j, boots);
    if (r < 0) {
        error = read_error(-r);
        return false;
    }
    std::sort(boots.begin(), boots.end(), [](const JournalBoot& a, const JournalBoot& b) {
        return a.first_usec != b.first_usec ? a.first_usec < b.first_usec : a.id < b.id;
    });
    sd_journal_flush_matches(j.j);
    return true;
}

bool journal_running_boot(std::string& id) {
    sd_id128_t boot;
    char text[SD_ID128_STRING_MAX];
    if (sd_id128_get_boot(&boot) < 0) return false;
    id = sd_id128_to_string(boot, text);
    return true;
}

bool journal_select_boot(Journal& j, const std::string& boot_id, std::string& error) {
    sd_journal_flush_matches(j.j);
    std::string boot = "_BOOT_ID=" + boot_id;
    int r = sd_journal_add_match(j.j, "_TRANSPORT=kernel", 0);
    if (r >= 0 && !boot_id.empty()) r = sd_journal_add_match(j.j, boot.data(), boot.size());
    if (r >= 0) r = sd_journal_seek_head(j.j);
    if (r < 0) error = read_error(-r);
    return r >= 0;
}

bool journal_seek_time(Journal& j, int64_t usec, std::string& error) {
    int r = sd_journal_seek_realtime_usec(j.j, usec < 0 ? 0 : uint64_t(usec));
    if (r < 0) error = read_error(-r);
    return r >= 0;
}

int journal_next(Journal& j, bool with_priority, JournalEntry& entry, std::string& error) {
    for (;;) {
        bound_resident(j);
        int r = sd_journal_next(j.j);
        if (r < 0) error = read_error(-r);
        if (r <= 0) return r < 0 ? -1 : 0;
        if (!field(j.j, "MESSAGE", 7, entry.message, entry.len)) continue;
        const char* prio;
        size_t prio_len;
        entry.priority = with_priority && field(j.j, "PRIORITY", 8, prio, prio_len)
                             ? journal_priority(prio, prio_len)
                             : -1;
        if (sd_journal_get_realtime_usec(j.j, &entry.realtime_usec) < 0) entry.realtime_usec = 0;
        return 1;
    }
}

bool journal_wait(Journal& j, int stop_fd, int out_fd, bool& out_gone, std::string& error) {
    int fd = sd_journal_get_fd(j.j);
    if (fd < 0) {
        error = read_error(-fd);
        return false;
    }
    // Standard output is watched for errors and hang-ups only; a descriptor of -1 is skipped.
    pollfd fds[3] = {{fd, short(sd_journal_get_events(j.j)), 0},
                     {stop_fd, POLLIN, 0},
                     {out_fd, 0, 0}};
    if (poll(fds, 3, wait_ms(j.j)) < 0 && errno != EINTR) {
        error = read_error(errno);
        return false;
    }
    out_gone = (fds[2].revents & (POLLERR | POLLHUP)) != 0;
    int r = sd_journal_process(j.j);
    if (r < 0) error = read_error(-r);
    return r >= 0;
}
