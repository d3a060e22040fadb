// Reading the Y4M stream a recording writes.
#pragma once
#include <string>
#include <vector>

// A Y4M stream taken apart: its header line (without the newline), its frame
// size and each frame's bytes (luma plane, then the two chroma planes).
struct y4m_file {
    std::string header;
    int width = 0;
    int height = 0;
    std::vector<std::string> frames;
};

// Takes `data` apart, checking its framing on the way (a failure for a
// frame that is not one or is cut short).
y4m_file parse_y4m(const std::string& data);
