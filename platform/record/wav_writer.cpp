// The WAV recorder's file format: RIFF, "fmt " (PCM, 2 channels, 16 bits),
// "data".
#include "platform/record/wav_writer.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/host/output_writes.h"
#include "platform/pc/interrupt.h"
#include "platform/record/output_failures.h"

static void put16(uint8_t* p, uint32_t v)
{
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}

static void put32(uint8_t* p, uint32_t v)
{
    put16(p, v & 0xFFFF);
    put16(p + 2, v >> 16);
}

// The 44-byte header; sizes past 4 GiB are clamped (the format has no room).
static void make_header(uint8_t* h, int rate, uint64_t data_bytes)
{
    const uint32_t data = data_bytes > 0xFFFFFFFFull - 36 ? 0xFFFFFFFFu - 36 : static_cast<uint32_t>(data_bytes);
    std::memcpy(h, "RIFF", 4);
    put32(h + 4, 36 + data);
    std::memcpy(h + 8, "WAVEfmt ", 8);
    put32(h + 16, 16);
    put16(h + 20, 1);  // PCM
    put16(h + 22, 2);  // stereo
    put32(h + 24, static_cast<uint32_t>(rate));
    put32(h + 28, static_cast<uint32_t>(rate) * 4);
    put16(h + 32, 4);
    put16(h + 34, 16);
    std::memcpy(h + 36, "data", 4);
    put32(h + 40, data);
}

// The header of a stream whose length is not known until it ends.
static void make_streaming_header(uint8_t* h, int rate)
{
    make_header(h, rate, 0);
    put32(h + 4, 0xFFFFFFFFu);
    put32(h + 40, 0xFFFFFFFFu);
}

wav_writer::~wav_writer()
{
    if (file) std::fclose(file);
}

bool wav_writer::fail(const char* what, std::string& error)
{
    error = std::string(what) == "create" ? create_failure("the sound file", path, errno)
                                          : write_failure("the sound file", path, errno);
    if (file) {
        // What reached the file stays playable: cut to whole frames, with
        // their size in the header (a pipe or a device is left as it is).
        std::fflush(file);
        const off_t end = seekable ? ::lseek(fd, 0, SEEK_END) : -1;
        if (end >= 44) {
            const uint64_t kept = (static_cast<uint64_t>(end) - 44) / 4 * 4;
            uint8_t header[44];
            make_header(header, rate, kept);
            if (::ftruncate(fd, static_cast<off_t>(44 + kept)) == 0) {
                const ssize_t patched = ::pwrite(fd, header, sizeof header, 0);
                (void)patched;  // the best that can be done; the message stands
            }
        }
        std::fclose(file);
    }
    file = nullptr;
    fd = -1;
    return false;
}

// The sound written so far reaches the file before the header counts it.
bool wav_writer::write_sizes()
{
    uint8_t header[44];
    make_header(header, rate, data_bytes);
    return std::fflush(file) == 0 && ::pwrite(fd, header, sizeof header, 0) == sizeof header;
}

bool wav_writer::open(const std::string& file_path, int file_fd, int sample_rate, std::string& error)
{
    path = file_path;
    rate = sample_rate;
    data_bytes = 0;
    // The first sound is counted as soon as it is written, then about once
    // a second.
    next_sizes = 1;
    errno = 0;
    fd = file_fd;
    writes_give_way(fd);
    file = output_stream(fd, output_wait_ms);
    if (!file) {
        const int cause = errno;
        ::close(fd);
        fd = -1;
        errno = cause;
        return fail("create", error);
    }
    struct stat st {};
    seekable = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    uint8_t header[44];
    if (seekable)
        make_header(header, rate, 0);
    else
        make_streaming_header(header, rate);
    if (std::fwrite(header, sizeof header, 1, file) != 1) return fail("write", error);
    return true;
}

bool wav_writer::write(const int16_t* samples, int frames, std::string& error)
{
    uint8_t bytes[4096 * 4];
    while (frames > 0) {
        const int n = frames < 4096 ? frames : 4096;
        for (int i = 0; i < 2 * n; ++i) put16(bytes + 2 * i, static_cast<uint16_t>(samples[i]));
        errno = 0;
        if (std::fwrite(bytes, 4, static_cast<size_t>(n), file) != static_cast<size_t>(n)) return fail("write", error);
        data_bytes += 4 * static_cast<uint64_t>(n);
        samples += 2 * n;
        frames -= n;
    }
    if (seekable && data_bytes >= next_sizes) {
        next_sizes = data_bytes + static_cast<uint64_t>(rate) * 4;
        errno = 0;
        if (!write_sizes()) return fail("write", error);
    }
    return true;
}

bool wav_writer::close(std::string& error)
{
    if (!file) return true;
    errno = 0;
    if (seekable ? !write_sizes() : std::fflush(file) != 0) return fail("write", error);
    const int closed = std::fclose(file);
    file = nullptr;
    fd = -1;
    if (closed != 0) {
        error = write_failure("the sound file", path, errno);
        return false;
    }
    return true;
}
