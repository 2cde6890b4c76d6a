// A fake `dmesg` written as a shell script for the fault tests, the files such a script leaves
// next to itself (a pid it wrote down, a mark that it got so far), and the descriptors it lists.
#pragma once

#include <sys/stat.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "support/run_process.h"

namespace faults {

// A directory with an executable `dmesg` running `body` as a shell script; put `dir.path` first
// on PATH.
struct ScriptDmesg {
    support::TempDir dir;
    explicit ScriptDmesg(const std::string& body) {
        std::string script = dir.file("dmesg");
        support::write_file(script, "#!/bin/sh\n" + body + "\n");
        chmod(script.c_str(), 0755);
    }
    bool has(const std::string& name) const {
        struct stat st;
        return stat(dir.file(name).c_str(), &st) == 0;
    }
    // The first word of the file `name` in the folder, as a script's `echo $$ > name` leaves it.
    std::string word_of(const std::string& name) const {
        std::ifstream in(dir.file(name));
        std::string word;
        in >> word;
        return word;
    }
};

// The descriptors listed by `ls -l /proc/self/fd` (lines "... N -> TARGET", as ringscan shows
// them or as written to a file), less the folder ls itself reads.
inline std::set<int> listed_descriptors(const std::string& out) {
    std::set<int> fds;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);) {
        size_t arrow = line.find(" -> ");
        if (arrow == std::string::npos) continue;
        const std::string target = line.substr(arrow + 4);
        if (target.rfind("/proc/", 0) == 0 && target.size() > 3 &&
            target.compare(target.size() - 3, 3, "/fd") == 0)
            continue;
        size_t start = line.rfind(' ', arrow - 1) + 1;
        fds.insert(std::stoi(line.substr(start, arrow - start)));
    }
    return fds;
}

}  // namespace faults
