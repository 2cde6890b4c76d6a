// A fake `dmesg` written as a shell script for the fault tests, and the files such a script
// leaves next to itself (a pid it wrote down, a mark that it got so far).
#pragma once

#include <sys/stat.h>

#include <fstream>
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

}  // namespace faults
