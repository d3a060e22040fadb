// Counting the lines of a program's output.
#pragma once
#include <algorithm>
#include <cstddef>
#include <string>

// The newlines in `text`: a message of one line has one.
inline size_t line_count(const std::string& text)
{
    return static_cast<size_t>(std::count(text.begin(), text.end(), '\n'));
}
