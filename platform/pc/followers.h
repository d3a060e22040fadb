// The clock's followers: what the run registers at its start to take what
// the machine shows as time moves on (the video recordings, the text log,
// the snapshots), so that the clock calls them without naming them: record/
// includes pc/, never the other way round. The sound and the frames have
// their own (sound_internal.h, pacing_internal.h).
#pragma once
#include <cstdint>
#include <optional>

// Takes what is due by `now_ns` (a frame a refresh, the text screen, a
// snapshot). Throws platform_ended when its output cannot be written.
using clock_follower = void (*)(int64_t now_ns);

// None: part of a machine reset.
void followers_reset();
// Registers `follower`; followers are called in the order registered, after
// the sound rendered along the clock. With `in_waits` it follows the clock
// through the program's waits too (at least every follow_interval_ns), as
// a recording must, so that it keeps up with a sleeping program and a run
// that is killed has it up to its end; else at the platform calls only.
void follow_clock(clock_follower follower, bool in_waits);

// What follows the clock through the waits up to `now_ns`: the sound where
// it is rendered along the clock, then the followers in waits. Every wait of
// the program on the real clock runs it at least every 10 ms while anything
// takes it (a recording, a viewer that plays the sound rendered along the
// clock).
void recorders_follow_clock(int64_t now_ns);
// When a wait until the host steady-clock time `deadline_ns` (none: for
// ever) wakes, so that the recorders follow the clock meanwhile.
std::optional<int64_t> follow_wake_ns(std::optional<int64_t> deadline_ns);
// What is due at `now_ns` but the scripted keys (platform_poll's), and the
// viewer's look at it.
void followers_catch_up(int64_t now_ns);
// The end of a run, interrupted or not: what is due at the present time but
// the scripted keys, so that the recordings end where the run did.
void platform_catch_up();
