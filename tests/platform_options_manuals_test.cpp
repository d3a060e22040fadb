// The options as the README, the manual page and the fuzz dictionary give
// them, against the table: each option with its argument as the usage
// shows it, in the usage's order, and no other; the values the options
// take (their words, their ranges, the looks against the looks' table) in
// the usage and the manuals alike; and the environment the program reads.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/look/looks.h"
#include "platform/options.h"
#include "support/files.h"

namespace fs = std::filesystem;

namespace {

const std::string source = VELMARIK_SOURCE_DIR;

// Each option as the usage's left column shows it: "-h, --help",
// "--data DIR".
std::vector<std::string> usage_forms()
{
    std::vector<std::string> forms;
    for (const option_row& o : option_table()) {
        std::string form = o.short_name ? std::string(o.short_name) + ", " : "";
        form += o.name;
        if (o.argument) form += std::string(" ") + o.argument;
        forms.push_back(form);
    }
    return forms;
}

std::string joined(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

std::vector<std::string> lines_of(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The README's options table: its first column's `code` items, as
// "`-h`, `--help`, `--version`", each option with its argument.
TEST(Manuals, TheReadmeTableHasEveryOptionWithItsArgument)
{
    const std::vector<std::string> lines = lines_of(read_file(source + "/README.md"));
    auto row = lines.begin();
    while (row != lines.end() && *row != "| option | meaning |") ++row;
    ASSERT_NE(row, lines.end()) << "README.md has no options table";
    row += 2;  // past the header's rule
    std::vector<std::string> items;
    for (; row != lines.end() && row->rfind("| ", 0) == 0; ++row) {
        const std::string first = row->substr(2, row->find(" | ") - 2);
        std::string item;
        bool in_code = false;
        for (size_t i = 0; i < first.size(); ++i) {
            if (first[i] == '`') {
                if (in_code) items.push_back(item);
                item.clear();
                in_code = !in_code;
            } else if (in_code && !(first[i] == '\\' && i + 1 < first.size() && first[i + 1] == '|')) {
                item += first[i];
            }
        }
    }
    // "-h, --help" is two items there.
    std::vector<std::string> expected;
    for (const option_row& o : option_table()) {
        if (o.short_name) expected.push_back(o.short_name);
        expected.push_back(std::string(o.name) + (o.argument ? std::string(" ") + o.argument : ""));
    }
    EXPECT_EQ(joined(items), joined(expected));
}

// The manual page's OPTIONS section: the tag line after each .TP, as
// ".BI \-\-data " DIR"" or ".BR \-h ", " \-\-help"; and nowhere in the page
// an option the program does not have.
TEST(Manuals, TheManualPageHasEveryOptionWithItsArgument)
{
    const std::string page = read_file(source + "/docs/velmarik.6");
    const std::vector<std::string> lines = lines_of(page);
    std::vector<std::string> tags;
    bool in_options = false;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].rfind(".SH", 0) == 0) in_options = lines[i] == ".SH OPTIONS";
        if (!in_options || lines[i] != ".TP" || i + 1 == lines.size()) continue;
        std::string tag = std::regex_replace(lines[i + 1], std::regex(R"(^\.[A-Z]+ )"), "");
        tag = std::regex_replace(tag, std::regex(R"(\\-)"), "-");
        tag = std::regex_replace(tag, std::regex("\""), "");
        tag = std::regex_replace(tag, std::regex(" +"), " ");
        tag = std::regex_replace(tag, std::regex(" ,"), ",");
        tags.push_back(tag);
    }
    EXPECT_EQ(joined(tags), joined(usage_forms()));

    std::set<std::string> names;
    for (const option_row& o : option_table()) names.insert(o.name);
    const std::regex mention(R"(\\-\\-[a-z0-9]+(\\-[a-z0-9]+)*)");
    for (auto m = std::sregex_iterator(page.begin(), page.end(), mention); m != std::sregex_iterator(); ++m) {
        const std::string name = std::regex_replace(m->str(), std::regex(R"(\\-)"), "-");
        EXPECT_TRUE(names.count(name)) << "docs/velmarik.6 names " << name << ", which is no option";
    }
}

// The fuzzer's dictionary holds every option's names, and no option that
// is gone.
TEST(Manuals, TheFuzzDictionaryHasEveryOptionName)
{
    std::set<std::string> words;
    for (const std::string& line : lines_of(read_file(source + "/fuzz/options.dict")))
        if (line.size() >= 2 && line.front() == '"' && line.back() == '"')
            words.insert(line.substr(1, line.size() - 2));
    std::set<std::string> names = {"--"};
    for (const option_row& o : option_table()) {
        names.insert(o.name);
        if (o.short_name) names.insert(o.short_name);
    }
    for (const std::string& name : names) EXPECT_TRUE(words.count(name)) << "fuzz/options.dict lacks " << name;
    for (const std::string& word : words)
        if (word.rfind("-", 0) == 0) {
            EXPECT_TRUE(names.count(word)) << "fuzz/options.dict has " << word;
        }
}

// The words a value of an option that takes a look may be: every look's
// name, and the words of the option's help (plain, which is none).
std::vector<std::string> look_words(const option_row& o)
{
    std::vector<std::string> words;
    const std::string help = o.help;
    const std::regex word("[a-z]+");
    for (auto m = std::sregex_iterator(help.begin(), help.end(), word); m != std::sregex_iterator(); ++m)
        words.push_back(m->str());
    for (const look_row& look : look_table()) words.push_back(look.name);
    return words;
}

// The values `o` takes among `words`, in their order, each once.
std::vector<std::string> taken(const option_row& o, const std::vector<std::string>& words)
{
    std::vector<std::string> values;
    for (const std::string& w : words) {
        platform_config c;
        if (o.parse(w, c) && std::find(values.begin(), values.end(), w) == values.end()) values.push_back(w);
    }
    return values;
}

bool mentions(const std::string& text, const std::string& word)
{
    return std::regex_search(text, std::regex("\\b" + word + "\\b"));
}

const option_row& option_named(const std::string& name)
{
    for (const option_row& o : option_table())
        if (name == o.name) return o;
    throw std::invalid_argument("no option " + name);
}

// Where each manual gives the values of an option that takes a few words
// or a range of numbers: from the first marker to the second.
struct passage {
    const char* option;
    const char* file;
    const char* from;
    const char* to;
};
// clang-format off
const passage value_passages[] = {
    {"--clock",       "README.md",       "`--clock real\\|virtual`",               "\n"},
    {"--fps",         "README.md",       "`--fps N`",                            "\n"},
    {"--seed",        "README.md",       "`--seed N`",                           "\n"},
    {"--music",       "README.md",       "`--music CHOICE`",                     "\n"},
    {"--loop",        "README.md",       "`--loop yes\\|no`",                     "\n"},
    {"--record-size", "README.md",       "`--record-size WxH` picks",            ")"},
    {"--scale",       "README.md",       "`--scale MODE`",                       "\n"},
    {"--record-look", "README.md",       "`--record-look` the look of the frames", ")."},
    {"--clock",       "docs/velmarik.6", ".TP\n.BR \\-\\-clock",                  ".TP"},
    {"--fps",         "docs/velmarik.6", ".TP\n.BI \\-\\-fps",                    ".TP"},
    {"--seed",        "docs/velmarik.6", ".TP\n.BI \\-\\-seed",                   ".TP"},
    {"--music",       "docs/velmarik.6", ".TP\n.BI \\-\\-music",                  ".TP"},
    {"--loop",        "docs/velmarik.6", ".TP\n.BR \\-\\-loop",                   ".TP"},
    {"--record-size", "docs/velmarik.6", ".TP\n.BI \\-\\-record\\-size",          ".TP"},
    {"--scale",       "docs/velmarik.6", ".TP\n.BI \\-\\-scale",                  ".TP"},
    {"--record-look", "docs/velmarik.6", ".TP\n.BI \\-\\-record\\-look",          ".TP"},
};
// clang-format on

// The passage's text, the manual page's multiplication signs as x.
std::string passage_text(const passage& p)
{
    const std::string text = read_file(source + "/" + p.file);
    const size_t from = text.find(p.from);
    if (from == std::string::npos) throw std::invalid_argument(std::string(p.file) + " has no " + p.from);
    return std::regex_replace(text.substr(from, text.find(p.to, from + 1) - from), std::regex(R"(\\\(mu)"), "x");
}

// The values an option's `expected` names: the words of a list ("off,
// speaker, low, normal or high") or the ends of a range ("0 to 100000",
// "16x16 to 3840x2400"); none for anything else ("a file name").
std::vector<std::string> named_values(const option_row& o)
{
    std::vector<std::string> values;
    if (!o.expected) return values;
    const std::string expected = o.expected;
    std::smatch range;
    if (std::regex_match(expected, std::regex("[a-z]+((, [a-z]+)* or [a-z]+)?"))) {
        const std::regex word("[a-z]+");
        for (auto m = std::sregex_iterator(expected.begin(), expected.end(), word); m != std::sregex_iterator(); ++m)
            if (m->str() != "or") values.push_back(m->str());
    } else if (std::regex_search(expected, range, std::regex(R"((\d+(x\d+)?) to (\d+(x\d+)?)$)"))) {
        values = {range[1], range[3]};
    }
    return values;
}

// An option that takes a few words or a range of numbers: what its usage
// error says was expected is what it takes (each word, each end of the
// range), and both manuals name each of them where they give the option.
TEST(Manuals, TheValuesOfEachOptionAreItsExpectedInBothManuals)
{
    for (const option_row& o : option_table()) {
        const std::vector<std::string> values = named_values(o);
        if (values.empty()) continue;
        SCOPED_TRACE(o.name);
        for (const std::string& v : values) {
            platform_config c;
            EXPECT_TRUE(o.parse(v, c)) << "it refuses " << v << ", which its expected names";
        }
        for (const char* file : {"README.md", "docs/velmarik.6"}) {
            const passage* p = nullptr;
            for (const passage& q : value_passages)
                if (q.option == std::string(o.name) && q.file == std::string(file)) p = &q;
            ASSERT_TRUE(p) << "value_passages names no passage of " << file << " for it";
            const std::string text = passage_text(*p);
            for (const std::string& v : values) EXPECT_TRUE(mentions(text, v)) << file << " lacks " << v;
        }
    }
}

// A new look, a row of the looks' table, is taken by --scale (and by
// --record-look when a recording can show it): its usage line, what a bad
// value's error says was expected and each manual's list then name it, and
// none of them names a look the option does not take.
TEST(Manuals, TheLooksOfEachOptionAreTheTablesInUsageAndManuals)
{
    std::vector<passage> look_passages;
    for (const passage& p : value_passages)
        if (p.option == std::string("--scale") || p.option == std::string("--record-look")) look_passages.push_back(p);
    // Every value of either option: one the other does not take is no look of that one.
    std::set<std::string> every_value;
    for (const passage& p : look_passages)
        for (const std::string& w : taken(option_named(p.option), look_words(option_named(p.option))))
            every_value.insert(w);
    for (const char* name : {"--scale", "--record-look"}) {
        SCOPED_TRACE(name);
        const option_row& o = option_named(name);
        const std::vector<std::string> values = taken(o, look_words(o));
        std::string list;
        for (size_t i = 0; i < values.size(); ++i)
            list += (i == 0 ? "" : i + 1 == values.size() ? " or " : ", ") + values[i];
        EXPECT_EQ(o.expected, list);
        std::string help = std::regex_replace(std::string(o.help), std::regex("\n"), " ");
        for (const std::string& v : values) EXPECT_TRUE(mentions(help, v)) << "its help lacks " << v;
    }
    for (const passage& p : look_passages) {
        SCOPED_TRACE(std::string(p.file) + ", " + p.option);
        const std::string list = passage_text(p);
        const option_row& o = option_named(p.option);
        const std::vector<std::string> values = taken(o, look_words(o));
        for (const std::string& w : every_value) {
            const bool is_value = std::find(values.begin(), values.end(), w) != values.end();
            EXPECT_EQ(mentions(list, w), is_value) << w << (is_value ? " is left out" : " is no value of it");
        }
    }
}

// The names in the manual page's ENVIRONMENT section: each tag line's bold
// words, as ".BR DISPLAY ", " WAYLAND_DISPLAY".
std::set<std::string> environment_names()
{
    const std::vector<std::string> lines = lines_of(read_file(source + "/docs/velmarik.6"));
    std::set<std::string> names;
    bool in_environment = false;
    for (size_t i = 0; i + 1 < lines.size(); ++i) {
        if (lines[i].rfind(".SH", 0) == 0) in_environment = lines[i] == ".SH ENVIRONMENT";
        if (!in_environment || lines[i] != ".TP") continue;
        const std::string& tag = lines[i + 1];
        const std::regex name("[A-Z][A-Z0-9_]+");
        for (auto m = std::sregex_iterator(tag.begin(), tag.end(), name); m != std::sregex_iterator(); ++m)
            if (m->str() != "BR" && m->str() != "B") names.insert(m->str());
    }
    return names;
}

// Every variable the program reads (a getenv in its sources) has its entry
// in the manual page's ENVIRONMENT section, and every entry there is one
// the program or a library it runs on reads.
TEST(Manuals, TheManualPageNamesEveryVariableTheProgramReads)
{
    // Read by the libraries, not by a getenv of ours: the C library's
    // locale (the names in messages), SDL's sound driver.
    const std::set<std::string> read_by_libraries = {"LC_ALL", "LC_CTYPE", "LANG", "SDL_AUDIODRIVER"};
    std::set<std::string> read;
    const std::regex getenv(R"re(getenv\("([A-Za-z0-9_]+)"\))re");
    for (const char* folder : {"driver", "parts", "graphics", "engine", "assets", "modplayer", "platform"})
        for (const fs::directory_entry& e : fs::recursive_directory_iterator(source + "/" + folder)) {
            if (!e.is_regular_file()) continue;
            const std::string text = read_file(e.path().string());
            for (auto m = std::sregex_iterator(text.begin(), text.end(), getenv); m != std::sregex_iterator(); ++m)
                read.insert((*m)[1]);
        }
    ASSERT_FALSE(read.empty()) << "no getenv found: the search is wrong";
    const std::set<std::string> named = environment_names();
    for (const std::string& name : read)
        EXPECT_TRUE(named.count(name)) << "docs/velmarik.6's ENVIRONMENT lacks " << name << ", which the program reads";
    for (const std::string& name : named)
        EXPECT_TRUE(read.count(name) || read_by_libraries.count(name))
            << "docs/velmarik.6's ENVIRONMENT names " << name << ", which nothing reads";
}

}  // namespace
