// The host command line: velmarik [options] [START].
#pragma once
#include <iosfwd>
#include <span>
#include <string>
#include <vector>

#include "platform/pc/config.h"

struct command_line {
    platform_config config;
    bool has_start = false;
    std::string start;  // the DOS program's argv[1]
};

// Parses argv. Returns -1 when the program should run, else the exit
// status to end with at once: 0 after --help or --version (printed to
// `out`, the program's standard output), 1 when `out` could not take them
// (one line with the reason, to `err`), 2 after a usage error (one line
// naming it and the usage, to `err`). A negative number is START, not an option; "--" ends the options.
int parse_command_line(int argc, const char* const* argv, command_line& result, std::ostream& out, std::ostream& err);

// One option, a row of the table: it says all that the parser, the checks,
// the usage, the page and the tests of the manuals derive from. `parse`
// stores the value (empty for a flag) in the settings; it returns false
// for a bad value, which the usage error then describes as `expected`, or
// throws std::invalid_argument with a message of its own (the key
// script's, naming the bad item). An option with an `answer` prints it and
// ends the program instead.
struct option_row {
    const char* name;
    const char* short_name = nullptr;  // the same option in one letter, as "-h"
    const char* argument = nullptr;    // as the usage shows it; nullptr: a flag, which takes no value
    const char* help;                  // its lines in the usage, each after the first begun by '\n'
    const char* expected = nullptr;
    bool (*parse)(const std::string& value, platform_config& c) = nullptr;
    bool repeatable = false;
    std::string (*answer)() = nullptr;
    // An output: the files it has the run write, from the settings. Every
    // output is checked against the others, the run's own files and
    // standard output before any is opened.
    std::vector<std::string> (*writes)(const platform_config& c) = nullptr;
    // What it needs beside it: given, and the settings lack that, the usage
    // error's line; else nullptr.
    const char* (*unmet_need)(const platform_config& c) = nullptr;
    // Why the page cannot honour it; nullptr: the page takes it, except an
    // output, which a page never writes.
    const char* page_refusal = nullptr;
    // The page takes it, but its help leaves it out (the page can honour
    // only the default).
    bool page_hides = false;
    // The page's address names it so (t for --from, as video links do);
    // its own name there is refused, pointing to this one.
    const char* page_name = nullptr;
};

// The options, in the usage's order.
std::span<const option_row> option_table();

// Why the page refuses `o`, or nullptr when it takes it.
const char* page_refusal(const option_row& o);

// A line for --version to print after the program's own version: a fact of
// the host the run depends on, as the version of a library as loaded.
void add_version_line(const std::string& line);

// The usage text.
std::string usage_text();

// A usage error: `line` after "velmarik: ", then the usage, to `err`.
// Returns 2, the status to end with.
int write_usage_error(std::ostream& err, const std::string& line);
