// The host's steady clock.
#include "platform/pc/host_clock.h"

#include <chrono>

// Reads a clock that never steps back, counted from an arbitrary zero.
int64_t host_now_ns()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
