// The transparent-run stream, made by pcx::compress from any picture and
// drawn by ctransput over a background: the input's first 64000 bytes are
// the picture (a shorter input is padded with transparent 0s). The stream
// must be records of 1 to 127 pixels, each as long as the picture allows,
// covering exactly the 64000 pixels in exactly the bytes reported; drawn, it
// must give the picture's non-zero pixels and leave the background under its
// zeros.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "assets/pcx.h"
#include "graphics/screen.h"

static constexpr int32_t IMAGE_BYTES = 64000;

static void fail(const char* what, int32_t where)
{
    std::fprintf(stderr, "ctransput_fuzz: %s (at %d)\n", what, where);
    std::abort();
}

// Walks the stream record by record against the picture.
static void check_stream(const uint8_t* image, const uint8_t* stream, int32_t size)
{
    int32_t o = 0;
    int32_t p = 0;
    while (p < IMAGE_BYTES) {
        if (o >= size) fail("the stream ends before the picture", p);
        const uint8_t code = stream[o];
        const bool skip = (code & 0x80) != 0;
        const int32_t n = code & 0x7F;
        if (n == 0) fail("an empty record", o);
        if (n > IMAGE_BYTES - p) fail("a record runs past the picture", o);
        for (int32_t k = 0; k < n; ++k)
            if ((image[p + k] == 0) != skip) fail("a record holds pixels of the other kind", p + k);
        // Records are as long as they can be: shorter than 127 only where
        // the picture or the kind of pixel ends.
        if (n < 127 && p + n < IMAGE_BYTES && (image[p + n] == 0) == skip) fail("a record stops early", p + n);
        if (skip) {
            if (o + 1 >= size || stream[o + 1] != 0) fail("a skip record without its 0 byte", o);
            o += 2;
        } else {
            if (o + 1 + n > size) fail("a copy record runs past the stream", o);
            if (std::memcmp(stream + o + 1, image + p, size_t(n)) != 0) fail("a copy record's pixels differ", p);
            o += 1 + n;
        }
        p += n;
    }
    if (o != size) fail("the stream is longer than its records", o);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    pcx_struct pic{};
    pic.image = new uint8_t[IMAGE_BYTES]();
    std::memcpy(pic.image, data, size < size_t(IMAGE_BYTES) ? size : size_t(IMAGE_BYTES));

    const int32_t length = pcx_loader.compress(&pic);
    if (length == 0 || pic.compressed == nullptr) fail("no stream", 0);
    if (length != pic.compressed_size) fail("the returned length is not compressed_size", length);
    check_stream(pic.image, pic.compressed, length);

    // The destination is exactly one frame, so that a write past it is seen.
    auto frame = std::make_unique<uint8_t[]>(IMAGE_BYTES);
    for (int32_t i = 0; i < IMAGE_BYTES; ++i) frame[i] = static_cast<uint8_t>(i * 31 + 7);
    ctransput(pic.compressed, frame.get());
    for (int32_t i = 0; i < IMAGE_BYTES; ++i) {
        const uint8_t want = pic.image[i] != 0 ? pic.image[i] : static_cast<uint8_t>(i * 31 + 7);
        if (frame[i] != want) fail("the drawn frame differs", i);
    }

    delete[] pic.image;
    delete[] pic.compressed;
    return 0;
}
