// Writing a picture as an RGB PNG file (libpng).
#pragma once
#include <cstdint>
#include <string>

// `pixels`: width x height values 0x00RRGGBB, rows top to bottom. False
// with a message naming the file and the reason; a file begun and not
// finished is removed.
bool write_png(const std::string& path, int width, int height, const uint32_t* pixels, std::string& error);
