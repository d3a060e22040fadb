// The host's steady clock, which the real clock and the backends' waits
// read.
#pragma once
#include <cstdint>

// Host steady-clock time in nanoseconds.
int64_t host_now_ns();
