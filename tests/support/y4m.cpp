#include "support/y4m.h"

#include <gtest/gtest.h>

#include <sstream>

y4m_file parse_y4m(const std::string& data)
{
    y4m_file f;
    const size_t eol = data.find('\n');
    if (eol == std::string::npos) return f;
    f.header = data.substr(0, eol);
    std::istringstream words(f.header);
    std::string w;
    while (words >> w) {
        if (w[0] == 'W') f.width = std::stoi(w.substr(1));
        if (w[0] == 'H') f.height = std::stoi(w.substr(1));
    }
    const size_t frame = static_cast<size_t>(f.width) * f.height * 3 / 2;
    size_t at = eol + 1;
    while (at < data.size()) {
        EXPECT_EQ(data.compare(at, 6, "FRAME\n"), 0) << "at byte " << at;
        EXPECT_LE(at + 6 + frame, data.size()) << "a cut frame";
        if (data.compare(at, 6, "FRAME\n") != 0 || at + 6 + frame > data.size()) break;
        f.frames.push_back(data.substr(at + 6, frame));
        at += 6 + frame;
    }
    return f;
}
