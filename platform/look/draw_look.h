// Any look drawn on the CPU into a rectangle (see cpu_scale.h and crt.h).
#pragma once
#include <cstdint>
#include <vector>

#include "platform/look/look_rows.h"
#include "platform/look/looks.h"

void draw_look(scale_mode look, const uint32_t* src, int src_w, int src_h, uint32_t* dest, int dest_pitch, int dest_w,
               int dest_h);

// What a target holds: the picture last drawn into it and how. A picture
// drawn again the same way into the same rectangle redraws only the output
// rows whose source rows changed (a palette change changes every row it
// touches). Whoever owns the target forgets (`look_memory{}`) whenever it
// may no longer hold that picture: a new buffer, or anything else drawn
// over it.
struct look_memory {
    scale_mode look = scale_mode::sharp;
    int src_w = 0, src_h = 0;
    const uint32_t* dest = nullptr;
    int dest_pitch = 0, dest_w = 0, dest_h = 0;
    std::vector<uint32_t> source;  // empty: nothing held
};

// The same drawing, remembered in `memory`; the rows it drew. `fresh` when
// the memory held nothing of this target, so that every row was drawn.
struct look_drawn {
    look_rows rows;
    bool fresh;
};
look_drawn draw_look(scale_mode look, const uint32_t* src, int src_w, int src_h, uint32_t* dest, int dest_pitch,
                     int dest_w, int dest_h, look_memory& memory);
