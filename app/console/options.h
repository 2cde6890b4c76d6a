// The console command's options in one table: the parser, the usage text and main's list of the
// options the common parser passes on all read it. The man page, the completion and the READMEs
// are written by hand; a test checks that each names every option here.
#pragma once

#include <string>
#include <vector>

// How an option stands in the usage text's synopsis line ("Usage: ringscan [-n N] ...").
enum class Synopsis {
    none,          // not there
    alone,         // "[--json]"
    opens_group,   // "[--file PATH", followed by rows in_group and one closes_group
    in_group,      // "| --journal"
    closes_group,  // "| --boot ID]"
};

struct ConsoleOption {
    const char* name;        // "--filter", or a short name of its own ("-n")
    const char* short_name;  // another name of the same option ("-f"), or null
    const char* value;       // the name of its value in the usage text ("WORD"); null: a flag
    const char* help;        // its usage line's text; null for one the usage does not list
    Synopsis synopsis;
    bool command;  // the console command's parser takes it
    bool passed;   // one the common parser passes on (main's list of application options)
};

// Every row, in the order of the usage text.
const std::vector<ConsoleOption>& console_options();

// The row whose name or short name is `arg` among the options the console command takes, or null.
const ConsoleOption* console_option(const std::string& arg);

// The usage text: a title line, the synopsis line and one line an option.
std::string console_usage();

// The options the common parser passes on, each as "--name" and "--name=", for
// bk_options_parse's list of application options.
std::vector<std::string> passed_option_words();

// The common parser's line about them: "app options: --filter ... (common options come first;
// --logic ... is verbatim)".
const std::string& passed_options_help();
