// The PNG writer, with libpng's error jumps kept inside this file.
#include "platform/record/png_writer.h"

#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/host/output_writes.h"
#include "platform/pc/interrupt.h"
#include "platform/record/output_failures.h"

// libpng's own handlers print to standard error; ours say nothing, and the
// caller's message names the file and the reason (errno of the failed write).
[[noreturn]] static void jump_back(png_structp png, png_const_charp) { png_longjmp(png, 1); }
static void no_warning(png_structp, png_const_charp) {}

// libpng reports errors by a long jump back here; nothing in this function
// needs to survive one.
static bool write_rows(std::FILE* file, int width, int height, png_bytep* rows)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, jump_back, no_warning);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, info ? &info : nullptr);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_write_image(png, rows);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

bool write_png(const std::string& path, int width, int height, const uint32_t* pixels, std::string& error)
{
    std::vector<uint8_t> rgb(static_cast<size_t>(width) * height * 3);
    for (size_t i = 0; i < static_cast<size_t>(width) * height; ++i) {
        rgb[3 * i] = static_cast<uint8_t>(pixels[i] >> 16);
        rgb[3 * i + 1] = static_cast<uint8_t>(pixels[i] >> 8);
        rgb[3 * i + 2] = static_cast<uint8_t>(pixels[i]);
    }
    std::vector<png_bytep> rows(static_cast<size_t>(height));
    for (int y = 0; y < height; ++y) rows[y] = rgb.data() + static_cast<size_t>(y) * width * 3;

    const int fd = open_output(path, output_wait_ms);
    std::FILE* file = fd >= 0 ? output_stream(fd, output_wait_ms) : nullptr;
    if (!file) {
        error = create_failure("the picture", path, errno);
        if (fd >= 0) ::close(fd);
        return false;
    }
    struct stat made {};
    const bool regular = ::fstat(fd, &made) == 0 && S_ISREG(made.st_mode);
    errno = 0;
    const bool written = write_rows(file, width, height, rows.data()) && std::fflush(file) == 0;
    const int cause = errno;
    const bool closed = std::fclose(file) == 0;
    if (written && closed) return true;
    error = write_failure("the picture", path, !written && cause ? cause : errno);
    // Half a picture is no picture: the file goes, unless its name now
    // leads to another file (a device, a pipe, a file put in its place).
    struct stat now {};
    if (regular && ::lstat(path.c_str(), &now) == 0 && now.st_dev == made.st_dev && now.st_ino == made.st_ino)
        ::unlink(path.c_str());
    return false;
}
