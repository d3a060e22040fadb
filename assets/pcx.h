// PCX pictures and the picture slot.
#pragma once
#include <cstdint>

struct pcx_struct {
    uint8_t header[128];
    uint8_t* image;           // 64000 bytes, a new block each load
    uint8_t* compressed;      // transparent-run stream made by pcx::compress
    uint8_t palette[768];     // 6-bit DAC values
    int32_t compressed_size;  // up to 64504 bytes: wider than 16 bits
};

class pcx {
public:
    // The platform's file handle: a plain int, since handles are never
    // reused and would pass 16 bits in a long looping run.
    int handle;
    int16_t load(const char* filename, pcx_struct* pic);
    void load_image(int handle, pcx_struct* pic);
    void load_palette(int handle, pcx_struct* pic);
    // Not called by the demo: the picture into the transparent-run stream
    // that ctransput draws, kept whole (and tested) with the reader.
    int32_t compress(pcx_struct* pic);
    int16_t start_of_run(const uint8_t* buf, int32_t pos);
};

// The picture slot, and the one loader every load goes through.
extern pcx_struct pcxbuf;
extern pcx pcx_loader;

void load_pic(const char* filename);
// The picture slot and the loader as a fresh program has them: empty, no
// load made.
void pcx_reset();
