// Reading back the PNG files the program writes (snapshots, screenshots).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// A PNG file's pixels as 0x00RRGGBB, with its size; empty, the size left as
// it was, when it is no PNG file.
std::vector<uint32_t> read_png(const std::string& path, int& w, int& h);
