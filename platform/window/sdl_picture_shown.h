// What the window has shown (sdl_picture.cpp), beyond the backend interface:
// tests look at it.
#pragma once
#include <cstdint>
#include <string>

// Pictures the window has presented in the present run (tests check that
// the window really shows something).
uint64_t window_pictures_presented();
// The window's title as last set.
std::string window_title();
