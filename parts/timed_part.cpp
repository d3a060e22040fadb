// The frame counter and tick arithmetic of the timed parts.
#include "parts/timed_part.h"

#include "platform/pc/clock.h"

int64_t d_frames = 0;

int32_t whole_seconds(uint32_t ticks) { return static_cast<int32_t>(ticks / 18.2); }

// The BIOS count never runs backwards (it keeps counting across midnight),
// so the unsigned difference is always the ticks elapsed.
int16_t elapsed_seconds(uint32_t start_ticks)
{
    return static_cast<int16_t>(whole_seconds(bios_ticks() - start_ticks));
}
