// Small DOS programs for the recording tests, and the end of a run as a
// program saw it.
#pragma once
#include <cstdint>

#include "platform/pc/pacing.h"
#include "platform/pc/textcon.h"
#include "platform/pc/vga.h"

// The run's end on its clock, as the program saw it last.
extern int64_t end_ns;

// Two seconds of graphics changing at every refresh, with a sound source.
int two_seconds(int, char**);

// Two lines of text for `TextRefreshes` refreshes, then `Frames` frames of a
// moving pattern under a palette of its own: both screens, for the tests
// that hold recorded frames against snapshots.
template <int TextRefreshes, int Frames>
int text_then_pattern(int, char**)
{
    con_printf("Recorded text\n  second line");
    for (int i = 0; i < TextRefreshes; ++i) vga_wait_retrace();
    vga_set_mode(0x13);
    uint8_t palette[768];
    for (int i = 0; i < 768; ++i) palette[i] = static_cast<uint8_t>((i * 7) % 64);
    vga_set_dac_block(0, 256, palette);
    for (int f = 0; f < Frames; ++f) {
        for (int i = 0; i < 64000; ++i) vga_memory()[i] = static_cast<uint8_t>(i % 320 + i / 320 * 3 + f * 11);
        end_of_frame("pattern", f, f);
    }
    return 0;
}
