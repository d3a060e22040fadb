// The demo driver: the pass sequence, the abort check, the statistics, the
// text-mode screens and the driver's small helpers.
#pragma once
#include <cstdint>

// The 64000-byte off-screen frame buffer, allocated by demo_main.
extern uint8_t* screenbuf;
// 1 when the viewer chose a music output on the setup screen.
extern int16_t music_on;
// Frames shown by the timed parts over the whole run; 64 bits, since a
// looping demo passes 32767 frames within its third pass.
extern int64_t d_frames;

// The DOS program's main: argv[1], when given, is the start number.
int demo_main(int argc, char** argv);

void check_demo_abort();
void write_time(int32_t seconds);
// The statistics report of a normal end (times in whole seconds).
void write_statistics(int32_t animation_seconds, int32_t demo_seconds);
// The clipped plot: the low byte of `color` at (x, y) of a 320x200 frame,
// nothing outside it. Inline, as the parts plot every point through it.
inline void write_pixel(int16_t x, int16_t y, int16_t color, uint8_t* buffer)
{
    if (x >= 0 && x < 320 && y >= 0 && y < 200) buffer[y * 320 + x] = static_cast<uint8_t>(color);
}

// Tests: the driver's globals and the random generator as at program start
// (the frame buffer released).
void driver_reset_for_tests();

// Text-mode screens.
void say_hello();
void get_setup_info(int16_t* music_flag, int16_t* mixing_rate, int16_t* device, int16_t* loop_answer);
void write_end_screen();
void ctr_printf(const char* text);

// The era's C library helpers, named apart from the host's.
namespace demo {
void randomize();
int16_t random(int16_t n);
int16_t atoi(const char* s);
}
