// Turns a PSF console font (gzip-compressed, 8 pixels wide, 16 high, with a
// Unicode table) into a C++ table of the 256 glyphs of code page 437, the
// character set of the PC's text mode. Run by the build.
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "platform/pc/cp437.h"

static bool fail(const char* what, const char* path)
{
    std::fprintf(stderr, "psf2cpp: %s: %s\n", what, path);
    return false;
}

static bool read_all(const char* path, std::vector<uint8_t>& out)
{
    gzFile f = gzopen(path, "rb");
    if (!f) return fail("cannot open", path);
    uint8_t buf[65536];
    int n;
    while ((n = gzread(f, buf, sizeof buf)) > 0) out.insert(out.end(), buf, buf + n);
    gzclose(f);
    return n == 0 || fail("cannot read", path);
}

static uint32_t le32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24; }

// Decodes one UTF-8 sequence of a PSF2 Unicode table entry.
static uint32_t utf8(const std::vector<uint8_t>& d, size_t& i)
{
    uint8_t c = d[i++];
    int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
    uint32_t v = extra ? c & (0x3F >> extra) : c;
    while (extra-- && i < d.size()) v = v << 6 | (d[i++] & 0x3F);
    return v;
}

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: psf2cpp FONT.psf.gz OUT.cpp\n");
        return 2;
    }
    std::vector<uint8_t> d;
    if (!read_all(argv[1], d)) return 1;
    size_t glyphs = 0, height = 0, width = 8, bytes = 0, offset = 0;
    std::map<uint32_t, size_t> unicode;
    if (d.size() >= 4 && d[0] == 0x36 && d[1] == 0x04) {  // PSF1
        glyphs = (d[2] & 1) ? 512 : 256;
        height = bytes = d[3];
        offset = 4;
        size_t i = offset + glyphs * bytes;
        for (size_t g = 0; g < glyphs && i + 1 < d.size(); ++g) {
            for (;;) {
                uint32_t u = d[i] | d[i + 1] << 8;
                i += 2;
                if (u == 0xFFFF || i + 1 >= d.size()) break;
                if (u != 0xFFFE) unicode.emplace(u, g);
            }
        }
    } else if (d.size() >= 32 && le32(&d[0]) == 0x864AB572) {  // PSF2
        offset = le32(&d[8]);
        glyphs = le32(&d[16]);
        bytes = le32(&d[20]);
        height = le32(&d[24]);
        width = le32(&d[28]);
        size_t i = offset + glyphs * bytes;
        for (size_t g = 0; g < glyphs && i < d.size(); ++g) {
            while (i < d.size() && d[i] != 0xFF) {
                if (d[i] == 0xFE) {  // a combining sequence: not a single character
                    while (i < d.size() && d[i] != 0xFF) ++i;
                    break;
                }
                unicode.emplace(utf8(d, i), g);
            }
            ++i;
        }
    } else {
        return fail("not a PSF font", argv[1]) ? 0 : 1;
    }
    if (width != 8 || height != 16 || bytes != 16 || offset + glyphs * bytes > d.size())
        return fail("want an 8x16 font", argv[1]) ? 0 : 1;

    FILE* out = std::fopen(argv[2], "w");
    if (!out) return fail("cannot write", argv[2]) ? 0 : 1;
    std::fprintf(out, "// Generated from %s by psf2cpp; code page 437 order.\n", argv[1]);
    std::fprintf(out, "#include \"platform/pc/text_font.h\"\n\nconst unsigned char text_font_8x16[256][16] = {\n");
    for (int c = 0; c < 256; ++c) {
        auto it = unicode.find(CP437_UNICODE[c]);
        if (c == 0) it = unicode.end();  // code 0 shows as a blank
        std::fprintf(out, "    {");
        for (int r = 0; r < 16; ++r) {
            unsigned v = it == unicode.end() ? 0 : d[offset + it->second * bytes + r];
            std::fprintf(out, "%s0x%02X", r ? ", " : "", v);
        }
        std::fprintf(out, "},\n");
    }
    std::fprintf(out, "};\n");
    return std::fclose(out) == 0 ? 0 : 1;
}
