// The demo's globals put back as at program start, after a test changed
// them: the picture slot, the sprite sheets' cells and the engine's motion
// cube. Header only, so that the benchmarks use it without the test
// framework.
#pragma once
#include "assets/pcx.h"
#include "assets/sprite.h"
#include "engine/trx_3d.h"

// Frees a picture's image and compressed stream, and clears it.
inline void release_picture(pcx_struct& pic)
{
    delete[] pic.image;
    delete[] pic.compressed;
    pic = pcx_struct{};
}

// The picture slot emptied.
inline void empty_picture_slot() { pcx_reset(); }

// Frees every cell of the four sprite sheets.
inline void free_sprite_sheets() { sprite_sheets_reset(); }

// The motion cube back to no clipping and wrapping.
inline void reset_motion_cube() { trx::reset(); }
