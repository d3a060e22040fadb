// The Y4M recorder's file format and colour conversion.
#include "platform/record/y4m_writer.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <numeric>

#include "platform/host/output_writes.h"
#include "platform/pc/interrupt.h"
#include "platform/pc/quoted_name.h"
#include "platform/record/output_failures.h"

std::string y4m_header(int width, int height)
{
    // Pixel aspect (4/3) / (width/height) = 4 * height : 3 * width.
    const int64_t num = 4LL * height;
    const int64_t den = 3LL * width;
    const int64_t g = std::gcd(num, den);
    return "YUV4MPEG2 W" + std::to_string(width) + " H" + std::to_string(height) + " F" + std::to_string(Y4M_RATE_NUM) +
           ":" + std::to_string(Y4M_RATE_DEN) + " Ip A" + std::to_string(num / g) + ":" + std::to_string(den / g) +
           " C420jpeg XCOLORRANGE=LIMITED\n";
}

size_t y4m_frame_bytes(int width, int height) { return static_cast<size_t>(width) * height * 3 / 2; }

// BT.601, limited range, for 8-bit R'G'B': Y' = 16 + 0.256788 R + 0.504129 G
// + 0.097906 B, Cb = 128 - 0.148223 R - 0.290993 G + 0.439216 B, Cr = 128 +
// 0.439216 R - 0.367788 G - 0.071427 B, in integers scaled by 2^16 and
// rounded. `shift` is 16 for one pixel, 18 for the sums of a 2x2 block.
static uint8_t luma(int r, int g, int b)
{
    return static_cast<uint8_t>(16 + ((16829 * r + 33039 * g + 6416 * b + 32768) >> 16));
}
static uint8_t chroma_b(int r, int g, int b, int shift)
{
    return static_cast<uint8_t>(128 + ((-9714 * r - 19071 * g + 28784 * b + (1 << (shift - 1))) >> shift));
}
static uint8_t chroma_r(int r, int g, int b, int shift)
{
    return static_cast<uint8_t>(128 + ((28784 * r - 24103 * g - 4681 * b + (1 << (shift - 1))) >> shift));
}

ycbcr xrgb_to_ycbcr(uint32_t pixel)
{
    const int r = pixel >> 16 & 0xFF, g = pixel >> 8 & 0xFF, b = pixel & 0xFF;
    return {luma(r, g, b), chroma_b(r, g, b, 16), chroma_r(r, g, b, 16)};
}

void xrgb_to_ycbcr420(const uint32_t* pixels, int width, int height, uint8_t* planes)
{
    uint8_t* y_plane = planes;
    uint8_t* cb_plane = planes + static_cast<size_t>(width) * height;
    uint8_t* cr_plane = cb_plane + static_cast<size_t>(width / 2) * (height / 2);
    for (int i = 0; i < width * height; ++i) {
        const uint32_t p = pixels[i];
        y_plane[i] = luma(p >> 16 & 0xFF, p >> 8 & 0xFF, p & 0xFF);
    }
    for (int y = 0; y < height / 2; ++y) {
        for (int x = 0; x < width / 2; ++x) {
            const uint32_t* p = pixels + static_cast<size_t>(2 * y) * width + 2 * x;
            const uint32_t q[4] = {p[0], p[1], p[width], p[width + 1]};
            int r = 0, g = 0, b = 0;
            for (uint32_t c : q) {
                r += c >> 16 & 0xFF;
                g += c >> 8 & 0xFF;
                b += c & 0xFF;
            }
            const size_t at = static_cast<size_t>(y) * (width / 2) + x;
            cb_plane[at] = chroma_b(r, g, b, 18);
            cr_plane[at] = chroma_r(r, g, b, 18);
        }
    }
}

y4m_writer::~y4m_writer()
{
    if (fd >= 0) ::close(fd);
}

bool y4m_writer::fail(std::string& error)
{
    error = write_failure("the video file", path, errno);
    // A regular file keeps its header and whole frames; on a pipe or a
    // device this fails, and there is nothing to keep anyway.
    const int cut = ::ftruncate(fd, static_cast<off_t>(complete));
    (void)cut;
    ::close(fd);
    fd = -1;
    return false;
}

bool y4m_writer::open(const std::string& file_path, int file, int width, int height, std::string& error)
{
    std::string ignored;
    close(ignored);
    path = file_path;
    frame_bytes = y4m_frame_bytes(width, height);
    complete = 0;
    fd = file;
    writes_give_way(fd);
    const std::string header = y4m_header(width, height);
    errno = 0;
    if (!write_output(fd, header.data(), header.size(), output_wait_ms)) return fail(error);
    complete = header.size();
    return true;
}

bool y4m_writer::write(const uint8_t* planes, std::string& error)
{
    errno = 0;
    if (!write_output(fd, "FRAME\n", 6, output_wait_ms) || !write_output(fd, planes, frame_bytes, output_wait_ms))
        return fail(error);
    complete += 6 + frame_bytes;
    return true;
}

bool y4m_writer::close(std::string& error)
{
    if (fd < 0) return true;
    const int closed = ::close(fd);
    fd = -1;
    if (closed != 0) {
        error = "velmarik: cannot write " + quoted_name(path) + ": " + std::strerror(errno);
        return false;
    }
    return true;
}
