// The frame counter and tick arithmetic of the timed parts, and the parts
// put back as a fresh program has them.
#include "parts/timed_part.h"

#include "parts/parts.h"
#include "platform/pc/clock.h"

int64_t d_frames = 0;

void parts_reset()
{
    d_frames = 0;
    poll_intro_scroll(1);
    credits_reset();
}

int32_t whole_seconds(uint32_t ticks) { return static_cast<int32_t>(ticks / 18.2); }

// The BIOS count never runs backwards (it keeps counting across midnight),
// so the unsigned difference is always the ticks elapsed.
int16_t elapsed_seconds(uint32_t start_ticks)
{
    return static_cast<int16_t>(whole_seconds(bios_ticks() - start_ticks));
}
