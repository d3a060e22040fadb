// Turns a PSF console font (gzip-compressed, 8 pixels wide, 16 high, with a
// Unicode table) into a C++ table of the 256 glyphs of code page 437, the
// character set of the PC's text mode. Run by the build.
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

// Unicode code points of code page 437, in code order.
static const uint16_t cp437[256] = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, 0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A,
    0x266B, 0x263C, 0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8, 0x2191, 0x2193, 0x2192, 0x2190,
    0x221F, 0x2194, 0x25B2, 0x25BC, 0x0020, 0x0021, 0x0022, 0x0023, 0x0024, 0x0025, 0x0026, 0x0027, 0x0028, 0x0029,
    0x002A, 0x002B, 0x002C, 0x002D, 0x002E, 0x002F, 0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037,
    0x0038, 0x0039, 0x003A, 0x003B, 0x003C, 0x003D, 0x003E, 0x003F, 0x0040, 0x0041, 0x0042, 0x0043, 0x0044, 0x0045,
    0x0046, 0x0047, 0x0048, 0x0049, 0x004A, 0x004B, 0x004C, 0x004D, 0x004E, 0x004F, 0x0050, 0x0051, 0x0052, 0x0053,
    0x0054, 0x0055, 0x0056, 0x0057, 0x0058, 0x0059, 0x005A, 0x005B, 0x005C, 0x005D, 0x005E, 0x005F, 0x0060, 0x0061,
    0x0062, 0x0063, 0x0064, 0x0065, 0x0066, 0x0067, 0x0068, 0x0069, 0x006A, 0x006B, 0x006C, 0x006D, 0x006E, 0x006F,
    0x0070, 0x0071, 0x0072, 0x0073, 0x0074, 0x0075, 0x0076, 0x0077, 0x0078, 0x0079, 0x007A, 0x007B, 0x007C, 0x007D,
    0x007E, 0x2302, 0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF,
    0x00EE, 0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, 0x00FF, 0x00D6,
    0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561,
    0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510, 0x2514, 0x2534, 0x252C, 0x251C,
    0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567, 0x2568, 0x2564,
    0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6,
    0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248, 0x00B0, 0x2219, 0x00B7, 0x221A,
    0x207F, 0x00B2, 0x25A0, 0x00A0};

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
        auto it = unicode.find(cp437[c]);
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
