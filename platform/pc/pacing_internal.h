// The pacing's joints: what the platform's other files call of
// pc/pacing.cpp. Not for the DOS program.
#pragma once
#include <cstdint>

#include "platform/pc/clock_kind.h"

// Takes each frame a timed part shows, once it is on the screen (the frame
// log): the part, the frame's index from 0 and d_frames. Throws
// platform_ended when its output cannot be written.
using frame_follower = void (*)(const char* part, int frame, int64_t d_frames);

// The run's --fps on its clock, and no follower of the frames.
void pacing_reset(int fps, clock_kind clock);
// Registers the follower of the frames, which the run does at its start.
void follow_frames(frame_follower follower);
