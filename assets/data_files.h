// The demo's 22 data files, read from the data folder: twenty PCX pictures
// and two MOD modules (there is no VELMARIK.08). The one list of them: the
// build's generator output and installation, and the tests, come from here.
#pragma once

struct data_file {
    const char* name;
    bool module;  // MOD music; every other file is a 320x200 PCX picture
};

inline constexpr data_file DATA_FILES[] = {
    {"VELMARIK.01", true},  {"VELMARIK.02", false}, {"VELMARIK.03", false}, {"VELMARIK.04", false},
    {"VELMARIK.05", false}, {"VELMARIK.06", true},  {"VELMARIK.07", false}, {"VELMARIK.09", false},
    {"VELMARIK.10", false}, {"VELMARIK.11", false}, {"VELMARIK.12", false}, {"VELMARIK.13", false},
    {"VELMARIK.14", false}, {"VELMARIK.15", false}, {"VELMARIK.16", false}, {"VELMARIK.17", false},
    {"VELMARIK.18", false}, {"VELMARIK.19", false}, {"VELMARIK.20", false}, {"VELMARIK.21", false},
    {"VELMARIK.22", false}, {"VELMARIK.23", false},
};
