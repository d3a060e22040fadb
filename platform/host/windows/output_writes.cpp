// Writes into outputs on Windows: its files take every write, and its
// console and anonymous pipes block as they always have; nothing here waits
// for a reader of its own.
#include "platform/host/output_writes.h"

#include <fcntl.h>
#include <io.h>

#include <cerrno>

void writes_give_way(int) {}

bool write_output(int fd, const void* bytes, size_t size, reader_wait)
{
    const char* at = static_cast<const char*>(bytes);
    while (size > 0) {
        const int n = ::_write(fd, at, static_cast<unsigned>(size < 0x40000000 ? size : 0x40000000));
        if (n <= 0) {
            if (n == 0) errno = EIO;
            return false;
        }
        at += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

std::FILE* output_stream(int fd, reader_wait) { return ::_fdopen(fd, "wb"); }

int open_output(const std::string& path, reader_wait)
{
    return ::_open(path.c_str(), _O_WRONLY | _O_CREAT | _O_TRUNC | _O_BINARY | _O_NOINHERIT, 0666);
}
