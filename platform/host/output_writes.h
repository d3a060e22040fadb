// Writing an output that may be a pipe, a FIFO or a terminal, whose reader
// can stop taking what comes: a write waits for it as long as the caller's
// `reader_wait` allows (once the run is interrupted, what is left of the
// interrupt's grace); then it gives up and the output is incomplete. A
// regular file takes every write at once.
// Each host has its own file: POSIX hosts wait without blocking; Windows'
// writes block (its named pipes are no outputs here).
#pragma once
#include <cstddef>
#include <cstdio>
#include <string>

// How long a wait for the reader may sleep before it looks again, in ms;
// -1: no longer, the write gives up.
using reader_wait = int (*)();

// Makes the writes into `fd` come back at once where its reader takes no
// more, so that write_output can wait for it as it chooses.
void writes_give_way(int fd);

// Writes all `size` bytes into `fd` (given way). False with errno: EINTR
// when `wait` gave up first, else the write's error.
bool write_output(int fd, const void* bytes, size_t size, reader_wait wait);

// A stdio stream over `fd` whose writes are write_output's with `wait`;
// closing it closes `fd`. nullptr with errno when none can be made (`fd`
// stays open).
std::FILE* output_stream(int fd, reader_wait wait);

// Creates or empties `path` for writing, given way: a FIFO waits for its
// reader as a write does, where an open would block beyond any interrupt
// that came before it. -1 with errno, EINTR when `wait` gave up first.
int open_output(const std::string& path, reader_wait wait);
