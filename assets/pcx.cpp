// The PCX reader (320x200, one 8-bit plane, run-length coded, palette in the
// last 768 bytes), the transparent-run compressor and the picture slot.
// Nothing in a file is trusted: every read is bounded by what the file
// delivers and by the record's own buffers.
#include "assets/pcx.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "graphics/screen.h"
#include "platform/pc/clock.h"
#include "platform/pc/exit.h"
#include "platform/pc/files.h"
#include "platform/pc/quoted_name.h"
#include "platform/pc/textcon.h"
#include "platform/pc/vga.h"

pcx_struct pcxbuf;
pcx pcx_loader;

static constexpr int32_t image_size = SCREEN_BYTES;
static constexpr unsigned read_chunk = 5120;
// A record of the transparent-run stream is at most one byte longer than the
// pixels it covers and never shorter than 2 bytes, so 2 bytes a pixel hold
// the longest stream (alternating zero and non-zero pixels).
static constexpr int32_t stream_limit = 2 * image_size;

// The decoder's read buffer, the run's pixel value and its remaining count.
static uint8_t read_buffer[read_chunk];
static uint8_t data_byte;
static uint8_t run_count;
// What the last load found: the header bytes read, the pixels decoded, the
// data bytes they took and the file's size; and what load_pic warns of.
static int header_bytes;
static int32_t pixels_decoded;
static long data_bytes_taken;
static long file_size;
static const char* load_problem;

// A new, all-black image block. Without one the picture cannot be shown at
// all, so the program ends the way the driver does for its own buffer.
static uint8_t* new_image()
{
    uint8_t* block = new (std::nothrow) uint8_t[image_size]();
    if (block == nullptr) {
        setgmode(3);
        con_printf("Ran out of RAM!!!  Ack!!  Get more free, please.\n");
        wait_seconds(2);
        platform_exit(255);
    }
    return block;
}

// True when the header starts as a 256-colour PCX file's does: the PCX
// mark, run-length coding, 8 bits a pixel. The size fields are left alone:
// the reader takes every picture as 320x200 whatever they say.
static bool header_fits(const uint8_t* h) { return h[0] == 0x0A && h[2] == 1 && h[3] == 8; }

// The reader takes any file as it comes; this names, for a warning, the
// first way in which the last one read was not a whole picture.
static const char* problem_of(const uint8_t* header)
{
    if (file_size <= 0) return " is empty; showing a black picture instead";
    if (header_bytes < 128) return " ends inside its header; showing a black picture instead";
    if (!header_fits(header)) return " is not a 256-colour PCX picture; showing what it decodes to";
    if (pixels_decoded < image_size) return " ends inside its pixel data; the rest of the picture is black";
    if (file_size - 128 - data_bytes_taken < 769)
        return " ends inside its palette; its colours come from its last 768 bytes";
    return nullptr;
}

int16_t pcx::load(const char* filename, pcx_struct* pic)
{
    handle = file_open(filename);
    if (handle == -1) return -1;
    file_seek(handle, 0, SEEK_SET);
    std::memset(pic->header, 0, sizeof pic->header);
    header_bytes = file_read(handle, pic->header, sizeof pic->header);
    load_image(handle, pic);
    load_palette(handle, pic);
    file_close(handle);
    load_problem = problem_of(pic->header);
    return 0;
}

void pcx::load_image(int handle, pcx_struct* pic)
{
    pic->image = new_image();
    int32_t count = 0;
    run_count = 0;
    int32_t buffer_pos = 0;
    int32_t buffer_len = 0;
    long bytes_read = 0;

    // The next data byte, refilling the buffer when it is used up; false at
    // the end of the data (or a read error).
    auto next_byte = [&](uint8_t& b) {
        if (buffer_pos == buffer_len) {
            const int got = file_read(handle, read_buffer, read_chunk);
            if (got <= 0) return false;
            bytes_read += got;
            buffer_len = got;
            buffer_pos = 0;
        }
        b = read_buffer[buffer_pos++];
        return true;
    };

    while (count < image_size) {
        if (run_count != 0) {
            --run_count;
            pic->image[count++] = data_byte;
            continue;
        }
        uint8_t b;
        if (!next_byte(b)) break;
        if (b >= 0xC0) {
            // A count of 0 wraps to 255 more repetitions: 256 pixels.
            run_count = uint8_t(b & 0x3F);
            if (!next_byte(data_byte)) break;
            pic->image[count++] = data_byte;
            --run_count;
        } else {
            pic->image[count++] = b;
        }
    }
    pixels_decoded = count;
    data_bytes_taken = bytes_read - (buffer_len - buffer_pos);
}

void pcx::load_palette(int handle, pcx_struct* pic)
{
    // A file shorter than 768 bytes gives the palette's last bytes; those
    // before the file's start stay 0.
    std::memset(pic->palette, 0, sizeof pic->palette);
    const long size = file_seek(handle, 0, SEEK_END);
    file_size = size;
    if (size > 0) {
        const long missing = size < 768 ? 768 - size : 0;
        file_seek(handle, size - (768 - missing), SEEK_SET);
        long filled = missing;
        while (filled < 768) {
            const int got = file_read(handle, pic->palette + filled, unsigned(768 - filled));
            if (got <= 0) break;
            filled += got;
        }
    }
    for (uint8_t& v : pic->palette) v = uint8_t(v >> 2);
}

int32_t pcx::compress(pcx_struct* pic)
{
    uint8_t* work = new (std::nothrow) uint8_t[stream_limit];
    if (work == nullptr) return 0;
    const uint8_t* image = pic->image;
    int32_t p = 0;
    int32_t o = 0;
    while (p < image_size) {
        int32_t n = 0;
        if (image[p] == 0) {
            while (n < 127 && p + n < image_size && image[p + n] == 0) ++n;
            work[o++] = uint8_t(0x80 + n);
            work[o++] = 0;
        } else {
            const int32_t code = o++;
            while (n < 127 && p + n < image_size && image[p + n] != 0) {
                work[o++] = image[p + n];
                ++n;
            }
            work[code] = uint8_t(n);
        }
        p += n;
    }

    delete[] pic->compressed;
    pic->compressed = new (std::nothrow) uint8_t[o];
    if (pic->compressed == nullptr) {
        pic->compressed_size = 0;
        delete[] work;
        return 0;
    }
    std::memcpy(pic->compressed, work, size_t(o));
    delete[] work;
    pic->compressed_size = o;
    return o;
}

int16_t pcx::start_of_run(const uint8_t* buf, int32_t pos)
{
    if (pos < 0 || pos >= image_size - 4 || buf[pos] != 0) return 0;
    return buf[pos + 1] == 0 && buf[pos + 2] == 0 && buf[pos + 3] == 0;
}

void pcx_reset()
{
    delete[] pcxbuf.image;
    delete[] pcxbuf.compressed;
    pcxbuf = pcx_struct{};
    pcx_loader = pcx{};
    data_byte = 0;
    run_count = 0;
    header_bytes = 0;
    pixels_decoded = 0;
    data_bytes_taken = 0;
    file_size = 0;
    load_problem = nullptr;
}

void load_pic(const char* filename)
{
    delete[] pcxbuf.image;
    pcxbuf.image = nullptr;
    if (pcx_loader.load(filename, &pcxbuf) == -1) {
        // The slot never holds a released block: the parts draw a black
        // picture with the palette of the picture before it.
        pcxbuf.image = new_image();
        data_file_warning(filename,
                          "cannot open " + quoted_name(data_file_path(filename)) + "; showing a black picture instead");
    } else if (load_problem != nullptr) {
        data_file_warning(filename, quoted_name(data_file_path(filename)) + load_problem);
    }
}
