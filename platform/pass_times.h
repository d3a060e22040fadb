// The show times of a pass, from the program's own pass run headless on the
// virtual clock: for the page's timeline, written at build time
// (tools/page_options).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/platform.h"

struct timed_part_start {
    std::string part;  // as the frame log names it
    double start;      // show seconds of its first frame
};

struct pass_times {
    std::vector<timed_part_start> parts;  // every timed part of the first pass, in order
    double end = 0;                       // show seconds when the end screen shows, without a loop
    double pass = 0;                      // show seconds of the second pass's start, with the loop
};

// Runs `entry` (the DOS program) with the data in `data_dir`, seed `seed`
// and the setup answered with `music` (0 off to 4 high): a pass without the
// loop, then with it until its second pass has begun. False with a message
// when a run did not end as it should.
bool measure_pass_times(dos_entry entry, const std::string& data_dir, uint32_t seed, int16_t music, pass_times& times,
                        std::string& error);
