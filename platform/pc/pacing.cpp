// end_of_frame: the frame's follower and the wait for the frame's slot.
#include "platform/pc/pacing.h"

#include "platform/pc/clock.h"
#include "platform/pc/clock_internal.h"
#include "platform/pc/mul_div.h"
#include "platform/pc/pacing_internal.h"
#include "platform/pc/refresh.h"
#include "platform/pc/show_internal.h"

// --fps, and the clock the run is on.
static int fps = 70;
static clock_kind run_clock = clock_kind::real;
// The follower of the frames (the frame log), or nullptr.
static frame_follower follower = nullptr;

void pacing_reset(int frames_per_second, clock_kind clock)
{
    fps = frames_per_second;
    run_clock = clock;
    follower = nullptr;
}

void follow_frames(frame_follower frames) { follower = frames; }

void end_of_frame(const char* part, int frame, int64_t d_frames)
{
    if (follower) follower(part, frame, d_frames);
    show_frame_shown(part, frame);
    if (fps <= 0 && run_clock == clock_kind::real) {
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
    // Slot k of N frames per second starts at floor(k * 10^9 / N) ns. The
    // frame's slot is the last to start at or before `now`; reckoned as
    // floor(now * N / 10^9), a frame ending on a start rounded down would
    // fall in the slot before and wait for the start it stands on, and the
    // virtual clock would stand still.
    const int64_t slot = mul_div_floor(now + 1, fps, 1000000000);
    const int64_t holding = mul_div_floor(slot, 1000000000, fps) <= now ? slot : slot - 1;
    clock_wait_until(mul_div_floor(holding + 1, 1000000000, fps));
}
