// The start numbers that begin a pass at another part come from the pass's
// table; the README and the manual page name them by hand, and must name
// exactly those.
#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>

#include "driver/pass_steps.h"
#include "support/files.h"

namespace {

// A start number for each step a pass can begin at: the last start of
// every step that later starts leave out (4 and 5 both begin at the light
// cube; the demo's own numbers are the last), and one past the highest, for
// the steps every pass takes.
std::set<int> starts_of_the_table()
{
    std::set<int> starts;
    for (const pass_step& step : pass_steps)
        if (step.last_start != EVERY_START) starts.insert(step.last_start);
    starts.insert(*starts.rbegin() + 1);
    return starts;
}

// The numbers `pattern` finds (its first group) in `text`.
std::set<int> numbers(const std::string& text, const std::string& pattern)
{
    std::set<int> found;
    const std::regex re(pattern);
    for (auto it = std::sregex_iterator(text.begin(), text.end(), re); it != std::sregex_iterator(); ++it)
        found.insert(std::stoi((*it)[1].str()));
    return found;
}

// The text from `from` to the next `to`.
std::string between(const std::string& text, const std::string& from, const std::string& to)
{
    const size_t begin = text.find(from);
    if (begin == std::string::npos) return "";
    return text.substr(begin, text.find(to, begin) - begin);
}

TEST(PassStarts, EveryPlaceThatNamesThemNamesTheTablesStarts)
{
    const std::set<int> table = starts_of_the_table();
    std::set<int> later = table;
    later.erase(1);

    const std::string readme = read_file(VELMARIK_SOURCE_DIR "/README.md");
    const std::string readme_starts = between(readme, "makes each pass begin at a later", "\n\n");
    ASSERT_FALSE(readme_starts.empty()) << "README.md no longer says what START does";
    EXPECT_EQ(numbers(readme_starts, R"((\d+) (the|only))"), later) << readme_starts;

    const std::string manual = read_file(VELMARIK_SOURCE_DIR "/docs/velmarik.6");
    const std::string manual_starts = between(manual, "makes every pass begin at a later part", ".SH");
    ASSERT_FALSE(manual_starts.empty()) << "docs/velmarik.6 no longer says what START does";
    EXPECT_EQ(numbers(manual_starts, R"((\d+) (the|only))"), later) << manual_starts;
}

}  // namespace
