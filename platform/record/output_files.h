// Output names that lead to one file: two outputs writing into one file
// ruin each other, and an output on a file the run reads destroys it, so
// the command line refuses them, and the text screen keeps off standard
// output when an output is written there. And whether an output can be
// made, asked before any output is opened.
#pragma once
#include <string>

// A key for the file that `name` writes into, equal for every name of that
// file: through symbolic or hard links, "./" or "..", or a linked folder,
// also for a file still to be created (the folder it goes into and its name
// there). Empty for a device (/dev/null, a terminal): it keeps nothing, and
// any number of outputs may share it.
std::string output_file_key(const std::string& name);

// The key of the file or pipe that standard output is; empty for a device
// or a closed standard output.
std::string standard_output_key();

// The key of the running program's own file; empty when it is unknown.
std::string program_file_key();

// The name a new file for output `name` is created under: the target of a
// symbolic link that leads to no file yet, else `name` itself.
std::string creation_name(const std::string& name);

// Whether `name` can be written without trying: an existing file that may
// be written, or a new one in a folder that may take it. False with a
// message naming the file and the reason.
bool output_creatable(const std::string& name, std::string& error);
