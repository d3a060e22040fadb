// The show's joints: what the platform's other files call of pc/show.cpp
// (where a seek shows the run from, where a clip ends it). Not for the DOS
// program.
#pragma once
#include <cstdint>
#include <string>

#include "platform/platform.h"

// The settings' answers, seek and end; the show not begun.
void show_reset(const platform_config& config);
// The instant of the run's clock before which nothing of the run is shown
// or recorded: the machine runs there unseen, on the virtual clock. 0
// without a seek; INT64_MAX while the show of a seek has not begun.
int64_t hidden_until_ns();
// The instant of the run's clock at which the run ends (--to): INT64_MAX
// without one, or while the show has not begun.
int64_t show_end_ns();
// Called at each frame a timed part shows, with the part's name as the frame
// log has it (a name that lasts the run).
void show_frame_shown(const char* part);
// Where the show stands at `now_ns`, for a viewer's title: its time and,
// while a part's frames come, the part ("1:35 flying carpet", "1:02:03");
// empty before the show begins and in a seek's hidden stretch. Any thread.
std::string show_position(int64_t now_ns);
