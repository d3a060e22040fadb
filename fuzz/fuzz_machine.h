// What the fuzz targets share: a fresh emulated PC for every input, and a
// data folder of the process's own into which an input is written as a
// data file, since the demo reads its files only through the platform.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/pc/keyscript.h"

// The folder, made on first use under $TMPDIR (or /tmp) and removed with its
// files when the process exits normally.
const std::string& fuzz_data_folder();

// Writes `size` bytes as data file `name` (e.g. "VELMARIK.10") of the folder.
void write_fuzz_data_file(const char* name, const uint8_t* data, size_t size);

// A fresh headless machine on the virtual clock at time 0, in text mode 3,
// reading its data files from the folder, with key script `keys`.
void fresh_fuzz_machine(const std::vector<scripted_key>& keys = {});
