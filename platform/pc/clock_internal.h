// The clock's joints: what the platform's other files call of
// pc/clock.cpp (the run's clock, its waits and the poll at every platform
// call). Not for the DOS program.
#pragma once
#include <cstdint>

#include "platform/pc/clock_kind.h"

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
// what is due at the present time (scripted keys, headless sound, the
// followers) and lets the viewer show the machine.
void platform_poll();
// The machine spends `ns` (port accesses): the virtual clock moves on by
// it and polls when that passes a refresh start; the real one owes it and
// sleeps it off once it owes a millisecond, or at the next wait, so the
// host never busy-waits for it.
void clock_spend(int64_t ns);
// The real clock stood still for the last `ns` of host time (a hidden page
// holds the machine): it reads now what it read then.
void clock_hold(int64_t ns);
