// The show: the demo from the switch to graphics after the setup screen on,
// the stretch that a seek (--from) and a clip's end (--to) count their
// times in, and the setup screen's answers when they were given beforehand
// (--music, --loop). A platform extra, not a DOS service.
#pragma once
#include <cstdint>
#include <optional>

// The setup screen's answers, as its keys give them.
struct setup_answers {
    int16_t selection;    // the music choice: 0 Off, 1 the PC speaker, 2 to 4 the Sound Blaster, low to high
    int16_t loop_answer;  // 1 for Y, 0 for N
};

// The answers given beforehand, or none: the viewer gives them on the setup
// screen, after the greeting.
std::optional<setup_answers> given_setup_answers();

// Called by the driver at the instant the show begins, the switch to
// graphics after the setup screen, from which the show's times count, with
// the setup's answers in force: a seek plays the show again from them.
void show_begins(const setup_answers& in_force);
