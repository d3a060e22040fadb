#include "support/recorded_program.h"

#include "platform/pc/clock.h"
#include "platform/pc/pacing.h"
#include "platform/pc/sound.h"
#include "platform/pc/vga.h"

int64_t end_ns = 0;

int two_seconds(int, char**)
{
    static int16_t next = 0;
    next = 0;
    sound_set_source(
        [](int16_t* out, int frames, void*) {
            for (int i = 0; i < 2 * frames; ++i) out[i] = static_cast<int16_t>(next++ * 3);
        },
        nullptr);
    vga_set_mode(0x13);
    for (int f = 0; f < 140; ++f) {
        for (int i = 0; i < 64000; ++i) vga_memory()[i] = static_cast<uint8_t>(i / 320 + f);
        end_of_frame("two", f, f);
    }
    sound_set_source(nullptr, nullptr);
    end_ns = clock_now_ns();
    return 0;
}
