// The hand-written descriptions of the console command: the man page, the bash completion,
// README.md and README-windows.txt each name every option of the option table.
#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <sstream>
#include <string>

#include "app/console/options.h"

namespace {

std::string read_text(const std::string& relative) {
    std::ifstream in(std::string(RINGSCAN_SOURCE_DIR) + "/" + relative, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// roff writes a minus sign of an option as "\-".
std::string without_roff_minus(std::string text) {
    for (size_t at = text.find("\\-"); at != std::string::npos; at = text.find("\\-", at))
        text.erase(at, 1);
    return text;
}

bool part_of_a_name(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '-'; }

// `name` stands in `text` as a word of its own: "-f" is not found in "--follow" or "-fast".
bool names(const std::string& text, const std::string& name) {
    for (size_t at = text.find(name); at != std::string::npos; at = text.find(name, at + 1)) {
        size_t end = at + name.size();
        bool starts = at == 0 || !part_of_a_name(text[at - 1]);
        bool ends = end == text.size() || !part_of_a_name(text[end]);
        if (starts && ends) return true;
    }
    return false;
}

TEST(OptionDocs, EachDescriptionNamesEveryOptionOfTheTable) {
    struct Doc {
        const char* path;
        std::string text;
    };
    const Doc docs[] = {
        {"data/ringscan.1", without_roff_minus(read_text("data/ringscan.1"))},
        {"data/ringscan.bash-completion", read_text("data/ringscan.bash-completion")},
        {"README.md", read_text("README.md")},
        {"README-windows.txt", read_text("README-windows.txt")},
    };
    for (const Doc& doc : docs) {
        ASSERT_FALSE(doc.text.empty()) << doc.path;
        for (const ConsoleOption& o : console_options())
            for (const char* name : {o.name, o.short_name})
                EXPECT_TRUE(!name || names(doc.text, name))
                    << doc.path << " does not name " << name;
    }
}

}  // namespace
