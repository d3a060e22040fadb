// pack_ico OUT.ico IN.png...: packs PNG images into a Windows icon file, each
// image stored as the PNG it is (which Windows takes since Vista), its size
// read from the PNG's header. The Windows program's icon, from the icon's
// PNG sizes the generator draws.
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

static void put16(std::string& out, unsigned v)
{
    out += char(v & 0xFF);
    out += char(v >> 8 & 0xFF);
}

static void put32(std::string& out, uint32_t v)
{
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

static uint32_t big32(const std::string& s, size_t at)
{
    return uint32_t(uint8_t(s[at])) << 24 | uint32_t(uint8_t(s[at + 1])) << 16 | uint32_t(uint8_t(s[at + 2])) << 8 |
           uint8_t(s[at + 3]);
}

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: pack_ico OUT.ico IN.png...\n");
        return 2;
    }
    std::vector<std::string> images;
    for (int i = 2; i < argc; ++i) {
        std::ifstream in(argv[i], std::ios::binary);
        std::string png((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // The signature, then IHDR's length and type, its width and height.
        if (png.size() < 24 || png.compare(1, 3, "PNG") != 0 || png.compare(12, 4, "IHDR") != 0 ||
            big32(png, 16) > 256 || big32(png, 20) > 256) {
            std::fprintf(stderr, "pack_ico: %s is no PNG of at most 256x256\n", argv[i]);
            return 1;
        }
        images.push_back(png);
    }
    std::string out;
    put16(out, 0);  // reserved
    put16(out, 1);  // an icon
    put16(out, unsigned(images.size()));
    uint32_t offset = 6 + 16 * uint32_t(images.size());
    for (const std::string& png : images) {
        // 256 is written as 0.
        out += char(big32(png, 16) & 0xFF);
        out += char(big32(png, 20) & 0xFF);
        out += char(0);  // no palette
        out += char(0);  // reserved
        put16(out, 1);   // colour planes
        put16(out, 32);  // bits per pixel
        put32(out, uint32_t(png.size()));
        put32(out, offset);
        offset += uint32_t(png.size());
    }
    for (const std::string& png : images) out += png;
    std::ofstream file(argv[1], std::ios::binary);
    file << out;
    if (!file.flush()) {
        std::fprintf(stderr, "pack_ico: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
