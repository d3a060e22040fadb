// Another program the run starts and feeds through pipes: ffmpeg, for
// --record. Each host has its own file; the WebAssembly builds start none.
// The child reads pipe i as its descriptor 3 + i; its standard input is
// empty; what it says on its standard error is kept for child_errors and
// never shown; Ctrl+C reaches only this program, not the child. Nothing here
// blocks for longer than it is asked to.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct child_process;

// True when an executable `name` is on the PATH (Windows: `name`.exe).
bool program_on_path(const char* name);

// Starts `args[0]`, found on the PATH, with `args` and `pipes` pipes to it;
// nullptr with a message naming the cause.
child_process* child_start(const std::vector<std::string>& args, int pipes, std::string& error);

enum class pipe_state {
    open,    // all or some was taken, or the pipe is full for now
    closed,  // the child no longer reads it (or it failed)
};
// Writes what pipe `i` takes now of `size` bytes, without waiting; adds the
// bytes taken to `sent`.
pipe_state child_write(child_process* c, int i, const uint8_t* data, size_t size, size_t& sent);
// Waits up to `ms` milliseconds for one of the pipes in `pipes` (bit i for
// pipe i) to take more, or for a signal.
void child_wait_writable(child_process* c, unsigned pipes, int ms);
// Ends pipe `i`: the child reads its end.
void child_close_pipe(child_process* c, int i);

// Waits up to `ms` milliseconds (0: looks only) for the child to end; true
// when it has, with `ending` saying how ("" when it exited with status 0,
// else "it exited with status 1", "it was killed by signal 9 (Killed)").
bool child_wait(child_process* c, int ms, std::string& ending);
// Ends the child at once, even a stopped one.
void child_kill(child_process* c);
// The start of what the child said on its standard error.
std::string child_errors(const child_process* c);
// Closes what is left of `c` (the child must have ended) and frees it.
void child_free(child_process* c);
