// The generator's music: the two MOD modules.
#pragma once
#include <string>

// Writes VELMARIK.06 (first module) and VELMARIK.01 (second module) into
// `dir`. False on an I/O error.
bool write_modules(const std::string& dir);
