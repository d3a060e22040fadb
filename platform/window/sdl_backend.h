// What the window backend tells beyond the backend interface.
#pragma once
#include <cstdint>

// Pictures the window has presented in the present run (tests check that
// the window really shows something).
uint64_t window_pictures_presented();
