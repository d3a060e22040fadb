// Writes into outputs that give way: descriptors that never block, and
// waits for their readers for as long as the caller's reader_wait allows.
#include "platform/host/output_writes.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

void writes_give_way(int fd)
{
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags | O_NONBLOCK);
}

// Sleeps until `fd` takes more (or for a while, with -1); false once `wait`
// gives up.
static bool wait_for_reader(int fd, reader_wait wait)
{
    const int ms = wait();
    if (ms < 0) return false;
    pollfd p{fd, POLLOUT, 0};
    ::poll(&p, fd >= 0 ? 1 : 0, ms);
    return true;
}

bool write_output(int fd, const void* bytes, size_t size, reader_wait wait)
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
            if (!wait_for_reader(fd, wait)) {
                errno = EINTR;
                return false;
            }
        } else if (errno != EINTR) {
            return false;
        }
    }
    return true;
}

// What a stream writes into.
struct stream_target {
    int fd;
    reader_wait wait;
};

// All of it, or 0 for a failure with errno set: a stream's write function
// must not return a negative count.
static ssize_t stream_write(void* cookie, const char* bytes, size_t size)
{
    const stream_target* target = static_cast<const stream_target*>(cookie);
    return write_output(target->fd, bytes, size, target->wait) ? static_cast<ssize_t>(size) : 0;
}

static int stream_close(void* cookie)
{
    const stream_target* target = static_cast<const stream_target*>(cookie);
    const int closed = ::close(target->fd);
    delete target;
    return closed;
}

std::FILE* output_stream(int fd, reader_wait wait)
{
    cookie_io_functions_t io{};
    io.write = stream_write;
    io.close = stream_close;
    stream_target* target = new stream_target{fd, wait};
    std::FILE* stream = ::fopencookie(target, "w", io);
    if (!stream) delete target;
    return stream;
}

int open_output(const std::string& path, reader_wait wait)
{
    for (;;) {
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NONBLOCK, 0666);
        // Not opened for reading yet, where the name is a FIFO.
        struct stat st {};
        if (fd >= 0 || errno != ENXIO || ::stat(path.c_str(), &st) != 0 || !S_ISFIFO(st.st_mode)) return fd;
        if (!wait_for_reader(-1, wait)) {
            errno = EINTR;
            return -1;
        }
    }
}
