// What the window backend tells beyond the backend interface.
#pragma once
#include <cstdint>
#include <string>

// Pictures the window has presented in the present run (tests check that
// the window really shows something).
uint64_t window_pictures_presented();
// The window's title as last set.
std::string window_title();
