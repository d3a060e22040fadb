// File names as std::filesystem takes them. The program's names are bytes
// in its own encoding (on Windows UTF-8, its manifest's code page), which
// the library would read in another on Windows (its C locale's): so every
// name goes into a path and back by these. Each host has its own file.
#pragma once
#include <filesystem>
#include <string>

std::filesystem::path path_of(const std::string& name);
std::string name_of(const std::filesystem::path& path);
