// What every timed part shares: the run's frame counter and turning BIOS
// ticks into the whole seconds a part (and the whole run) reports. Each
// also clears the keyboard before its first frame (discard_waiting_keys,
// the keyboard's).
#pragma once
#include <cstdint>

// Frames shown by the timed parts over the whole run; 64 bits, since a
// looping demo passes 32767 frames within its third pass.
extern int64_t d_frames;

// Whole seconds in `ticks` BIOS ticks: over 18.2, truncated toward zero.
int32_t whole_seconds(uint32_t ticks);

// Whole seconds since `start_ticks`, in 16 bits.
int16_t elapsed_seconds(uint32_t start_ticks);
