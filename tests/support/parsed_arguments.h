// The host's command line parsed as the program parses it.
#pragma once
#include <string>
#include <vector>

#include "platform/options.h"

// What the parser made of a command line, and what it wrote.
struct parsed_arguments {
    int status = 0;  // -1: run; else the status to end with at once
    command_line line;
    std::string out;
    std::string err;
};

// Parses `args`, the arguments after the program's name.
parsed_arguments parse_arguments(std::vector<const char*> args);
