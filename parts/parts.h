// The slides, cards and animated parts of a pass.
#pragma once
#include <cstdint>

// Picture slides.
void show_pic(const char* name, int16_t seconds);
void pictures();

// Title cards.
void intro_part();
void mod_credit();
void mv_ad_part();

// The timed parts: each returns the whole seconds it ran.
extern const char intro_message[];
void poll_intro_scroll(int16_t reset);
int16_t space_trip();
int16_t flying_carpet();
int16_t z_tunnel();
int16_t vector_balls();
int16_t vball_tarnex();
int16_t light_cube();
int16_t wire_cube();
int16_t wire_pyramid();
int16_t write_credits(int16_t reset);
// The credits' page timer as a fresh program has it: never started.
void credits_reset();
int16_t credits();

// The parts as a fresh program has them: no frame counted, the scroller and
// the credits' page timer at their start (the driver, at the program's
// start: a seek starts the program again in the same process).
void parts_reset();
