// end_of_frame: the frame log and the wait for the frame's slot.
#include "platform/pc/pacing.h"

#include "platform/pc/clock.h"
#include "platform/pc/clock_internal.h"
#include "platform/record/frame_log.h"

void end_of_frame(const char* part, int frame, int64_t d_frames)
{
    frame_log_write(part, frame, d_frames);
    const int fps = platform_settings().fps;
    if (fps <= 0 && platform_settings().clock == clock_kind::real) {
        platform_poll();
        return;
    }
    const int64_t now = clock_now_ns();
    // The virtual clock's machine draws in no time: unpaced, its frames
    // would all come at one instant and its clock would stand still. The
    // fastest a frame can be shown there is the display's, one a refresh.
    if (fps <= 0 || fps == 70) {
        clock_wait_until(next_refresh_after(now));
        return;
    }
    // Slot k of N frames per second starts at k * 10^9 / N ns.
    const int64_t next_slot = mul_div_floor(now, fps, 1000000000) + 1;
    clock_wait_until(mul_div_floor(next_slot, 1000000000, fps));
}
