// Scatter writes, as POSIX's <sys/uio.h> has them, for the Windows build:
// the parts are written one after the other.
#pragma once
#include <sys/types.h>

#include <cstddef>

struct iovec {
    void* iov_base;
    size_t iov_len;
};
// Like POSIX's writev: the bytes written, short when a write stops early,
// or -1 when nothing was written.
ssize_t writev(int fd, const struct iovec* parts, int count);
