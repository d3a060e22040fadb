// The demo's data files, from their one list, assets/data_files.txt, which
// the build writes out as data_files.inc.
#pragma once

struct data_file {
    const char* name;
    bool module;  // MOD music; every other file is a 320x200 PCX picture
};

inline constexpr data_file DATA_FILES[] = {
#include "data_files.inc"
};
