// Proof prints of the generated pictures, for looking at them while
// working on the art: not part of the demo's data.
#pragma once
#include <string>

#include "picture.h"

struct painted_picture {
    const char* number;  // "02" for VELMARIK.02
    const char* role;
    const picture* pic;
};

// One PNG of all pictures side by side, each labelled with its file name
// and role.
bool write_contact_sheet(const std::string& path, const painted_picture* pics, int count);

// One PNG of the cells of the four sheets enlarged four times, each drawn
// with the palette of a picture it is shown with, and sample lines of each
// font. `pics` must hold 02, 04, 13, 14, 15 and 10.
bool write_cell_sheet(const std::string& path, const painted_picture* pics, int count);
