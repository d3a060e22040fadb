// The program's icon: the demo's checkered vector ball, drawn smooth (the
// ball sheet's light and checks, its ramps blended instead of dithered) on a
// transparent square.
#pragma once
#include <string>

// Writes the icon `size` pixels square as an RGBA PNG. False on an I/O error.
bool write_icon(const std::string& path, int size);
