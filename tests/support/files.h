// Reading and writing whole files.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

using bytes = std::vector<uint8_t>;

// The whole file; empty when it cannot be read.
std::string read_file(const std::string& path);
bytes read_bytes(const std::string& path);

// Replaces the file's content.
void write_file(const std::string& path, const std::string& content);
void write_bytes(const std::string& path, const bytes& content);
