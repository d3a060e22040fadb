// An interrupted or failed run: the flags that end it at the next platform
// call, and the grace its outputs get to finish.
#pragma once
#include <atomic>
#include <cstdint>

// Set by SIGINT, SIGTERM or SIGHUP (caught by platform_run for the whole
// run) or the window's close button: the next platform call unwinds the
// program with status 130, and waits return early.
extern std::atomic<bool> run_interrupted;
// Set when the run is cut short because its viewer failed (the display's
// connection broke): the line the run then ends with, and status 1 instead
// of 130.
extern std::atomic<const char*> run_failure;
// Ends the run as failed with `message` at the next platform call, as an
// interrupt does (any thread).
void fail_run(const char* message);
// No interrupt, no failure, no grace begun: a run's start.
void interrupt_reset();

// Once the run is interrupted, what the outputs still have to write (into
// a pipe, a FIFO, a terminal, ffmpeg) waits this long at most for their
// readers, from the first wait that sees the interrupt, all outputs
// together; then each that is still waiting gives up, incomplete, so that
// a reader that stopped cannot hold the end.
constexpr int64_t INTERRUPT_GRACE_NS = 250'000'000;
// How long a wait for an output's reader may sleep before it looks again,
// in ms: a little while as the run goes on; once it is interrupted, what is
// left of the grace, and -1 once that has run out (any thread).
int output_wait_ms();
