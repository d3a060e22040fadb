// Video as a YUV4MPEG2 (Y4M) stream: a one-line header, then per frame
// "FRAME\n" and the three planes. Written as the frames come, never held.
//
// The pictures are Y'CbCr 4:2:0 ("C420jpeg": each Cb and Cr sample is the
// average of a 2x2 block, sited at its centre) with the BT.601 matrix in
// limited range (Y' 16..235, Cb and Cr 16..240), the range every reader
// assumes when it ignores the XCOLORRANGE tag. 4:2:0 halves the size of
// 4:4:4, and at the default 640x400 each 2x2 block is one doubled pixel of
// the 320x200 screen, so graphics keep every pixel's own colour.
#pragma once
#include <cstdint>
#include <numeric>
#include <string>

#include "platform/pc/vga_hardware.h"

// Refreshes per second of the VGA display, as the reduced ratio the header
// carries (125875:1796).
constexpr int64_t Y4M_CLOCKS_PER_REFRESH = VGA_CLOCKS_PER_LINE * VGA_LINES_PER_REFRESH;
constexpr int64_t Y4M_RATE_NUM = VGA_PIXEL_CLOCK_HZ / std::gcd(VGA_PIXEL_CLOCK_HZ, Y4M_CLOCKS_PER_REFRESH);
constexpr int64_t Y4M_RATE_DEN = Y4M_CLOCKS_PER_REFRESH / std::gcd(VGA_PIXEL_CLOCK_HZ, Y4M_CLOCKS_PER_REFRESH);

// The header line (with its "\n") of a width x height stream shown at 4:3:
// the pixel aspect is 4/3 / (width/height), reduced (5:6 for 640x400).
std::string y4m_header(int width, int height);

// Bytes of one frame's planes (without "FRAME\n"): width * height * 3 / 2.
size_t y4m_frame_bytes(int width, int height);

// One pixel 0x00RRGGBB as BT.601 limited-range Y'CbCr.
struct ycbcr {
    uint8_t y, cb, cr;
};
ycbcr xrgb_to_ycbcr(uint32_t pixel);

// The Y', Cb and Cr planes of a picture of even width and height, one after
// another, into `planes` (y4m_frame_bytes of them). Cb and Cr come from the
// average colour of each 2x2 block.
void xrgb_to_ycbcr420(const uint32_t* pixels, int width, int height, uint8_t* planes);

class y4m_writer {
public:
    ~y4m_writer();
    // Starts the file `path` on its open, empty descriptor `file`, which it
    // owns from then on, and writes the header; false with a message.
    bool open(const std::string& path, int file, int width, int height, std::string& error);
    bool is_open() const { return fd >= 0; }
    // Appends one frame (y4m_frame_bytes of planes). On a failure the file
    // is cut back to its last whole frame and closed; false with a message.
    bool write(const uint8_t* planes, std::string& error);
    // Closes the file; false with a message.
    bool close(std::string& error);

private:
    bool fail(std::string& error);
    int fd = -1;
    std::string path;
    size_t frame_bytes = 0;
    // Bytes of the header and the whole frames written.
    uint64_t complete = 0;
};
