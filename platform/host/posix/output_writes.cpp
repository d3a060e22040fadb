// Writes into outputs that give way to an interrupt: descriptors that never
// block, and waits for their readers that look at the run again every
// little while.
#include "platform/host/output_writes.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

#include "platform/pc/clock_internal.h"

void writes_give_way(int fd)
{
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags | O_NONBLOCK);
}

// Sleeps until `fd` takes more (or for a while, with -1); false once the
// interrupt's grace has run out.
static bool wait_for_reader(int fd)
{
    const int ms = output_wait_ms();
    if (ms < 0) return false;
    pollfd p{fd, POLLOUT, 0};
    ::poll(&p, fd >= 0 ? 1 : 0, ms);
    return true;
}

bool write_output(int fd, const void* bytes, size_t size)
{
    const char* at = static_cast<const char*>(bytes);
    while (size > 0) {
        const ssize_t n = ::write(fd, at, size);
        if (n > 0) {
            at += n;
            size -= static_cast<size_t>(n);
        } else if (n == 0) {
            errno = EIO;
            return false;
        } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
            if (!wait_for_reader(fd)) {
                errno = EINTR;
                return false;
            }
        } else if (errno != EINTR) {
            return false;
        }
    }
    return true;
}

// All of it, or 0 for a failure with errno set: a stream's write function
// must not return a negative count.
static ssize_t stream_write(void* cookie, const char* bytes, size_t size)
{
    const int fd = static_cast<int>(reinterpret_cast<intptr_t>(cookie));
    return write_output(fd, bytes, size) ? static_cast<ssize_t>(size) : 0;
}

static int stream_close(void* cookie) { return ::close(static_cast<int>(reinterpret_cast<intptr_t>(cookie))); }

std::FILE* output_stream(int fd)
{
    cookie_io_functions_t io{};
    io.write = stream_write;
    io.close = stream_close;
    return ::fopencookie(reinterpret_cast<void*>(static_cast<intptr_t>(fd)), "w", io);
}

int open_output(const std::string& path)
{
    for (;;) {
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NONBLOCK, 0666);
        // Not opened for reading yet, where the name is a FIFO.
        struct stat st {};
        if (fd >= 0 || errno != ENXIO || ::stat(path.c_str(), &st) != 0 || !S_ISFIFO(st.st_mode)) return fd;
        if (!wait_for_reader(-1)) {
            errno = EINTR;
            return -1;
        }
    }
}
