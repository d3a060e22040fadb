// Writes a picture as a 320x200, 256-colour PCX file.
#include <cstdio>
#include <vector>

#include "picture.h"

static void put16(std::vector<uint8_t>& out, int v)
{
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}

bool write_pcx(const std::string& path, const picture& pic)
{
    std::vector<uint8_t> out;
    out.reserve(80000);
    out.push_back(10);  // manufacturer
    out.push_back(5);   // version 3.0 with palette
    out.push_back(1);   // run-length encoding
    out.push_back(8);   // bits per pixel per plane
    put16(out, 0);
    put16(out, 0);
    put16(out, 319);
    put16(out, 199);
    put16(out, 320);  // resolution, as paint programs wrote it
    put16(out, 200);
    out.resize(out.size() + 48, 0);  // 16-colour palette, unused
    out.push_back(0);                // reserved
    out.push_back(1);                // planes
    put16(out, 320);                 // bytes per line
    put16(out, 1);                   // colour palette
    put16(out, 320);                 // screen size
    put16(out, 200);
    out.resize(128, 0);
    for (int y = 0; y < 200; ++y) {
        const uint8_t* row = pic.pixels + y * 320;
        for (int x = 0; x < 320;) {
            int n = 1;
            while (x + n < 320 && n < 63 && row[x + n] == row[x]) ++n;
            if (n > 1 || row[x] >= 0xC0) out.push_back(uint8_t(0xC0 | n));
            out.push_back(row[x]);
            x += n;
        }
    }
    out.push_back(0x0C);
    for (int i = 0; i < 768; ++i) {
        const uint8_t v = pic.palette[i] & 63;
        out.push_back(uint8_t(v << 2 | v >> 4));
    }
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool ok = std::fwrite(out.data(), 1, out.size(), f) == out.size();
    return std::fclose(f) == 0 && ok;
}
