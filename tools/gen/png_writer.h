// The generator's PNG files: 8 bits a channel, RGB or RGBA, rows top to
// bottom, nothing that changes from run to run.
#pragma once
#include <cstdint>
#include <string>

// Writes `width` x `height` pixels of `channels` (3: RGB, 4: RGBA) bytes
// each. False on an I/O error.
bool write_png(const std::string& path, int width, int height, int channels, const uint8_t* pixels);
