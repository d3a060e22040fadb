// The data files' joint: what the start of a run calls of pc/files.cpp.
// Not for the DOS program.
#pragma once
#include <string>

// Chooses the data folder: `option` (--data) when given, else the first of
// the current directory, <executable's folder>/data, the installed data
// folder as seen from the executable's folder (../share/velmarik) and the
// installed data folder that holds VELMARIK.10. When none does, the first
// failed file_open names them all. Closes every open file.
void files_reset(const std::string& option);
// The folder files_reset chooses for `option`, chosen alike without
// touching the files of the run.
std::string data_folder_for(const std::string& option);
