// The show's joints: what the platform's other files call of pc/show.cpp
// (where a seek shows the run from, where a clip ends it). Not for the DOS
// program.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/pc/config.h"

// The setup screen's music choice `selection` (0 to 4) by the name --music
// and the page's address give it.
const char* music_choice_name(int16_t selection);
// The choice of that name, or none.
std::optional<int16_t> music_choice_named(const std::string& name);

// The settings' answers, seek and end; the show not begun.
void show_reset(const platform_config& config);
// The instant of the run's clock before which nothing of the run is shown
// or recorded: the machine runs there unseen, on the virtual clock. 0
// without a seek; INT64_MAX while the show of a seek has not begun, and
// while a seek to the next part looks for its first frame.
int64_t hidden_until_ns();
// The instant of the run's clock at which the run ends (--to): INT64_MAX
// without one, or while the show has not begun.
int64_t show_end_ns();
// Called at each frame a timed part shows, with the part's name as the frame
// log has it (a name that lasts the run) and the frame's number in the part.
void show_frame_shown(const char* part, int frame);
// The show time at the run's clock `now_ns`; none before the show begins
// and in a seek's hidden stretch. Any thread.
std::optional<int64_t> show_time_at(int64_t now_ns);
// A part's first frame the show passed: the part, as the frame log names
// it, and its show time.
struct part_start {
    const char* part;
    int64_t show_ns;
};
// The parts' first frames the show has passed, in order, the hidden
// stretch's included (since the program last started).
std::vector<part_start> show_part_starts();
// The latest show time of a part's first frame the show has passed, at or
// before `show_ns`; none when no part began by then. Any thread.
std::optional<int64_t> show_part_start_at_or_before(int64_t show_ns);
// Where the show stands at `now_ns`, for a viewer's title: its time and,
// while a part's frames come, the part ("1:35 flying carpet", "1:02:03");
// empty before the show begins and in a seek's hidden stretch. Any thread.
std::string show_position(int64_t now_ns);

// A seek in a run going on: the show played again, as an unbroken run with
// the same settings, seed and setup answers would be, from a show time, or
// from the first frame of the first part that begins after it.
enum class seek_to { time, next_part };
struct seek_request {
    seek_to to;
    int64_t show_ns;
};
// Asks for a seek (any thread): the program's wait in progress ends, and the
// program starts again. False, and nothing asked, before the show has
// begun, once the program has ended, and in a run that writes files.
bool show_seek(const seek_request& seek);
// True while a seek is asked for and not taken (any thread).
bool show_seek_pending();
// Takes the seek asked for (the program's thread).
seek_request show_take_seek();
// Thrown by the platform to unwind the program for a seek; the run (platform.cpp)
// catches it and runs the program again.
struct show_restart {};
// The show not begun again, to be seen from `seek`; the answers kept.
void show_restart_for(const seek_request& seek);
// The program has ended: seeks do nothing from now on.
void show_program_ends();
// Whether the program has ended, while its run finishes too (any thread).
bool show_program_has_ended();
