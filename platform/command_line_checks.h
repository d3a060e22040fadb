// The checks of the command line that need the host's files.
#pragma once
#include <iosfwd>
#include <string>
#include <vector>

#include "platform/options.h"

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
