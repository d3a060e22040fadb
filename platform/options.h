// The host command line: velmarik [options] [START].
#pragma once
#include <iosfwd>
#include <string>
#include <vector>

#include "platform/platform.h"

struct command_line {
    platform_config config;
    bool has_start = false;
    std::string start;  // the DOS program's argv[1]
};

// Parses argv. Returns -1 when the program should run, else the exit
// status to end with at once: 0 after --help or --version (printed to
// `out`), 2 after a usage error (one line naming it and the usage, to
// `err`). A negative number is START, not an option; "--" ends the options.
int parse_command_line(int argc, const char* const* argv, command_line& result, std::ostream& out, std::ostream& err);

// What the parse leaves to the host: that --data names an existing folder,
// that no two outputs name one file, and that no output names one of the
// `data_files` (names in the data folder) or the program itself. Returns -1
// when all is well, else 2 after a usage error written to `err`.
int check_command_line(const command_line& line, const std::vector<std::string>& data_files, std::ostream& err);

// A file the run writes, and the option that names it.
struct named_output {
    const char* option;
    std::string path;
};

// The outputs of `config`, in the usage's order.
std::vector<named_output> output_options(const platform_config& config);

// A line for --version to print after the program's own version: a fact of
// the host the run depends on, as the version of a library as loaded.
void add_version_line(const std::string& line);

// The usage text.
std::string usage_text();
