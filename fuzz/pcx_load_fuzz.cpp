// The PCX reader on any file: the input is written as a picture file and
// loaded into the picture slot as the demo does. The slot must then hold
// the file's header, its pixel data decoded as far as it goes (the rest
// black) and the last 768 bytes as a 6-bit palette, and the file must be
// closed again.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "assets/pcx.h"
#include "fuzz_machine.h"
#include "platform/pc/files.h"

static constexpr size_t IMAGE_BYTES = 64000;

// The picture as the file describes it, decoded in the plainest way.
static std::vector<uint8_t> expected_image(const uint8_t* data, size_t size)
{
    std::vector<uint8_t> image(IMAGE_BYTES, 0);
    size_t in = 128;
    size_t out = 0;
    while (out < IMAGE_BYTES && in < size) {
        const uint8_t b = data[in++];
        if (b < 0xC0) {
            image[out++] = b;
            continue;
        }
        if (in == size) break;
        const uint8_t value = data[in++];
        const size_t count = (b & 0x3F) == 0 ? 256 : (b & 0x3F);
        for (size_t k = 0; k < count && out < IMAGE_BYTES; ++k) image[out++] = value;
    }
    return image;
}

// The last 768 bytes, divided by 4; a shorter file fills the palette's end.
static std::vector<uint8_t> expected_palette(const uint8_t* data, size_t size)
{
    std::vector<uint8_t> palette(768, 0);
    const size_t n = size < 768 ? size : 768;
    for (size_t i = 0; i < n; ++i) palette[768 - n + i] = static_cast<uint8_t>(data[size - n + i] >> 2);
    return palette;
}

static void fail(const char* what)
{
    std::fprintf(stderr, "pcx_load_fuzz: %s\n", what);
    std::abort();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    write_fuzz_data_file("VELMARIK.10", data, size);
    fresh_fuzz_machine();
    load_pic("VELMARIK.10");

    if (pcxbuf.image == nullptr) fail("the slot holds no image");
    uint8_t header[128] = {};
    std::memcpy(header, data, size < 128 ? size : 128);
    if (std::memcmp(pcxbuf.header, header, 128) != 0) fail("the header is not the file's first 128 bytes");
    if (std::memcmp(pcxbuf.image, expected_image(data, size).data(), IMAGE_BYTES) != 0)
        fail("the image is not the decoded pixel data");
    if (std::memcmp(pcxbuf.palette, expected_palette(data, size).data(), 768) != 0)
        fail("the palette is not the file's last 768 bytes divided by 4");
    uint8_t probe;
    if (file_read(pcx_loader.handle, &probe, 1) != -1) fail("the file was left open");

    delete[] pcxbuf.image;
    delete[] pcxbuf.compressed;
    pcxbuf = pcx_struct{};
    return 0;
}
