// The demo driver: the pass sequence, the abort check, the statistics, the
// text-mode screens.
#pragma once
#include <cstdint>

#include "platform/pc/show.h"

// 1 when the viewer chose a music output on the setup screen.
extern int16_t music_on;

// The DOS program's main: argv[1], when given, is the start number.
int demo_main(int argc, char** argv);

void check_demo_abort();
void write_time(int32_t seconds);
// The statistics report of a normal end (times in whole seconds).
void write_statistics(int32_t animation_seconds, int32_t demo_seconds);
// Tests: the driver's globals as at program start (the frame buffer
// released, no frames counted).
void driver_reset_for_tests();

// Text-mode screens.
void say_hello();
// The setup screen; returns the answers given on it.
setup_answers get_setup_info(int16_t* music_flag, int16_t* mixing_rate, int16_t* device, int16_t* loop_answer);
// The setup's answers given beforehand, taken as its keys would take them.
void take_setup_answers(const setup_answers& answers, int16_t* music_flag, int16_t* mixing_rate, int16_t* device,
                        int16_t* loop_answer);
void write_end_screen();
