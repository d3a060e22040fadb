// The standard descriptors kept taken. A program started with 0, 1 or 2
// closed (`2>&-`, `>&-`) would give that number to the first file it opens,
// and what is meant for the terminal (a warning, the text screen) would land
// in that file.
#pragma once

// Opens /dev/null on each of descriptors 0, 1 and 2 that is closed, the
// other way round (for writing on 0, for reading on 1 and 2): its number is
// taken, and every use of it still fails with EBADF, as on the closed
// descriptor, so the program ends as it would have. Called first thing,
// before anything opens a file.
void hold_standard_descriptors();

// Whether `fd` (0, 1 or 2) was closed when the program started and is only
// held: an output named after it (/dev/stdout) is refused, as it was then,
// rather than written into /dev/null.
bool standard_descriptor_held(int fd);
