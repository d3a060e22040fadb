// Frame pacing and the frame log.
#pragma once
#include <cstdint>

// Called by every timed part once at the end of each frame it shows, after
// the frame is on the screen and d_frames counted it. Writes the frame-log
// line (part, frame index from 0, d_frames, CRC-32 of display memory and of
// the DAC) and waits for the frame's slot: one frame per refresh by default,
// --fps N frames per second, or with --fps 0 no wait at all on the real
// clock and one frame per refresh on the virtual one.
void end_of_frame(const char* part, int frame, int64_t d_frames);
