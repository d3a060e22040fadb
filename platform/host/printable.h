// Which bytes of a text print where messages go, as the host tells it: the
// messages quote the rest. Each host has its own file.
#pragma once
#include <string>
#include <vector>

// Whether each byte of `text` belongs to a character that prints.
std::vector<bool> printable_bytes(const std::string& text);
