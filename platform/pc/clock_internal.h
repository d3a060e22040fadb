// The clock's joints: what the platform's other files call of
// pc/clock.cpp (the run's clock, the refreshes, the poll, an interrupted
// run). Not for the DOS program.
#pragma once
#include <atomic>
#include <cstdint>
#include <optional>

#include "platform/platform.h"

// Restarts the active clock at 0: virtual (time moves only through waits)
// or real (the host's steady clock). With `seek` it is the virtual clock up
// to the seek's instant (hidden_until_ns), and `kind` from there on.
void clock_reset(clock_kind kind, bool seek);
// Starts the clock again at 0 for a seek's replay: virtual up to the seek's
// instant, then the settings' `kind`; the calendar and the time of day as
// when the run began, so that the replay reads what the unbroken run read.
void clock_restart(clock_kind kind);
// Host steady-clock nanoseconds at which the active clock reads `ns`.
int64_t clock_host_deadline_ns(int64_t ns);
// Lets the active clock reach `ns`: the virtual clock jumps there, the real
// one sleeps until then (or until what the ports owe is paid, when later).
// Runs the advance hooks (platform_poll) afterwards.
void clock_wait_until(int64_t ns);
// Called at every platform call: ends the run when it was interrupted, runs
// what is due at the present time (scripted keys, headless sound, snapshots)
// and lets the window backend show the machine.
void platform_poll();
// The end of a run, interrupted or not: what is due at the present time but
// the scripted keys, so that the recordings end where the run did.
void platform_catch_up();
// What follows the clock up to `now_ns`: the sound where it is rendered
// along the clock, and the recorded video frames. platform_poll runs it, and
// every wait of the program on the real clock at least every 10 ms while
// anything takes it (a recording, a viewer that plays the sound rendered
// along the clock).
void recorders_follow_clock(int64_t now_ns);
// When a wait until the host steady-clock time `deadline_ns` (none: for
// ever) wakes, so that the recorders follow the clock meanwhile.
std::optional<int64_t> follow_wake_ns(std::optional<int64_t> deadline_ns);
// Refresh k of the mode-13h display starts at k * 14368000000 / 1007 ns.
int64_t refresh_start(int64_t k);
// The first refresh start strictly after `ns`, and the refresh holding `ns`.
int64_t next_refresh_after(int64_t ns);
int64_t refresh_index(int64_t ns);
// True while the vertical retrace that opens each refresh runs.
bool refresh_in_retrace(int64_t ns);
// The machine spends `ns` (port accesses): the virtual clock moves on by
// it and polls when that passes a refresh start; the real one owes it and
// sleeps it off once it owes a millisecond, or at the next wait, so the
// host never busy-waits for it.
void clock_spend(int64_t ns);
// The real clock stood still for the last `ns` of host time (a hidden page
// holds the machine): it reads now what it read then.
void clock_hold(int64_t ns);
// floor(a * b / c) without overflow, for non-negative a, b and positive c.
int64_t mul_div_floor(int64_t a, int64_t b, int64_t c);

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
