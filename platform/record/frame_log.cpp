// The frame log: one line per frame shown, with CRC-32s of the screen and
// the DAC.
#include "platform/record/frame_log.h"

#include <unistd.h>
#include <zlib.h>

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "platform/host/output_writes.h"
#include "platform/pc/clock.h"
#include "platform/pc/exit.h"
#include "platform/pc/interrupt.h"
#include "platform/pc/machine.h"
#include "platform/pc/quoted_name.h"
#include "platform/pc/show_internal.h"
#include "platform/pc/vga.h"
#include "platform/record/output_failures.h"

// The --frame-log file, or nullptr.
static std::FILE* frame_log = nullptr;
// Its name, for messages.
static std::string frame_log_path;

bool frame_log_open(const std::string& path, int fd, std::string& error)
{
    frame_log_close(error);
    error.clear();
    frame_log_path = path;
    if (fd < 0) return true;
    writes_give_way(fd);
    frame_log = output_stream(fd, output_wait_ms);
    if (!frame_log) {
        error = "velmarik: cannot create " + quoted_name(path) + ": " + std::strerror(errno);
        ::close(fd);
        return false;
    }
    return true;
}

bool frame_log_close(std::string& error)
{
    if (!frame_log) return true;
    // The last lines go out in the flush, which is where a full disk shows.
    errno = 0;
    const bool flushed = std::fflush(frame_log) == 0 && std::ferror(frame_log) == 0;
    const int cause = errno;
    const bool closed = std::fclose(frame_log) == 0;
    frame_log = nullptr;
    if (flushed && closed) return true;
    error = write_failure("the frame log", frame_log_path, !flushed && cause ? cause : errno);
    return false;
}

static uint32_t crc(const uint8_t* bytes, unsigned size)
{
    return static_cast<uint32_t>(crc32(crc32(0L, Z_NULL, 0), bytes, size));
}

void frame_log_write(const char* part, int frame, int64_t d_frames)
{
    // A seek's hidden stretch is logged by no one.
    if (!frame_log || clock_now_ns() < hidden_until_ns()) return;
    if (std::fprintf(frame_log, "%s %d %" PRId64 " %08" PRIx32 " %08" PRIx32 "\n", part, frame, d_frames,
                     crc(vga_memory(), SCREEN_BYTES), crc(vga_dac(), DAC_BYTES)) < 0) {
        const std::string error = write_failure("the frame log", frame_log_path, errno);
        // Closed here, so that the end of the run does not report it again.
        std::fclose(frame_log);
        frame_log = nullptr;
        throw platform_ended{1, error};
    }
}
