// Test helpers for the generated data pictures, read through the demo's own
// PCX reader.
#pragma once
#include <string>

#include "support/files.h"

struct loaded_picture {
    bytes image;    // 64000 pixels, empty when the file could not be read
    bytes palette;  // 768 six-bit values
};

// Loads data file `name` (e.g. "VELMARIK.20") from the build's data folder
// on a fresh test machine, and leaves the picture slot empty again.
loaded_picture load_data_picture(const std::string& name);

// How many distinct entries of its own (64..255, above the shared block) a
// picture paints with.
int own_entries(const bytes& image);

// 6-bit luminance of palette entry `i`.
int luma(const bytes& palette, int i);
