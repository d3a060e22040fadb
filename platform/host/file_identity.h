// Which file a name is, as the host tells files apart: every name of one
// file (a link, a relative name, another spelling) gives the same identity.
// The output checks compare them. Each host has its own file: posix/ for
// Linux and the WebAssembly builds, windows/.
#pragma once
#include <string>

enum class file_found {
    none,    // no such file, or it cannot be looked at
    device,  // a device, which keeps nothing written to it
    file,    // a file or a folder: `identity` tells it apart
};

file_found file_identity(const std::string& path, std::string& identity);
// The standard output's, and the running program's own file's.
file_found standard_output_identity(std::string& identity);
file_found program_file_identity(std::string& identity);
