// The machine the parts run on in tests and benchmarks: a fresh headless
// PC with the given settings, the sprite sheets filled, a cleared
// screenbuf and the globals the parts touch as at program start. Header
// only, so that the benchmarks use it without the test framework.
#pragma once
#include <cstdint>
#include <cstdlib>

#include "assets/sprite.h"
#include "engine/trx_3d.h"
#include "graphics/screenbuf.h"
#include "parts/parts.h"
#include "parts/timed_part.h"
#include "platform/pc/c_library.h"
#include "platform/platform.h"

inline void start_parts_machine(const platform_config& config)
{
    platform_reset_for_tests(config);
    get_pcx_sprites();
    std::free(screenbuf);
    screenbuf = static_cast<uint8_t*>(std::calloc(64000, 1));
    d_frames = 0;
    trx::_3d_clipping = 0;
    trx::bounce = 0;
    demo::randomize();
    poll_intro_scroll(1);
}
