// Reading the frame log a run writes: one line per frame, "PART FRAME
// D_FRAMES SCREEN_CRC DAC_CRC".
#pragma once
#include <string>
#include <vector>

// The timed parts of a whole pass, in the order it runs them (from the
// pass's table).
extern const std::vector<std::string> PASS_PARTS;

// The parts of a frame log in the order they ran, one entry for each run of
// frames of the same part.
std::vector<std::string> parts_in_frame_log(const std::string& log);
