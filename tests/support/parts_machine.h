// The machine the parts run on in tests and benchmarks: a fresh headless
// PC with the given settings, the sprite sheets filled, a cleared
// screenbuf and the globals the parts touch as at program start. Header
// only, so that the benchmarks use it without the test framework.
#pragma once
#include <cstdint>
#include <cstdlib>

#include "assets/sprite.h"
#include "graphics/screenbuf.h"
#include "parts/parts.h"
#include "parts/timed_part.h"
#include "platform/pc/c_library.h"
#include "platform/platform.h"
#include "tests/support/demo_globals.h"

inline void start_parts_machine(const platform_config& config)
{
    platform_reset_for_tests(config);
    get_pcx_sprites();
    std::free(screenbuf);
    screenbuf = static_cast<uint8_t*>(std::calloc(64000, 1));
    d_frames = 0;
    reset_motion_cube();
    demo::randomize();
    poll_intro_scroll(1);
}

// After the parts: the default machine, no screenbuf, the globals back.
inline void stop_parts_machine()
{
    platform_reset_for_tests(platform_config{});
    std::free(screenbuf);
    screenbuf = nullptr;
    d_frames = 0;
    reset_motion_cube();
}
