// Choosing the CPU's drawing of a look, and redrawing only what changed.
#include "platform/look/draw_look.h"

#include <cstddef>
#include <cstring>

#include "platform/look/cpu_scale.h"
#include "platform/look/crt.h"

static look_rows draw_rows(scale_mode look, const uint32_t* src, int src_w, int src_h, uint32_t* dest, int dest_pitch,
                           int dest_w, int dest_h, const uint8_t* changed)
{
    if (look == scale_mode::crt) return draw_crt(src, src_w, src_h, dest, dest_pitch, dest_w, dest_h, changed);
    return draw_scaled(src, src_w, src_h, dest, dest_pitch, dest_w, dest_h, look == scale_mode::sharp, changed);
}

void draw_look(scale_mode look, const uint32_t* src, int src_w, int src_h, uint32_t* dest, int dest_pitch, int dest_w,
               int dest_h)
{
    draw_rows(look, src, src_w, src_h, dest, dest_pitch, dest_w, dest_h, nullptr);
}

look_drawn draw_look(scale_mode look, const uint32_t* src, int src_w, int src_h, uint32_t* dest, int dest_pitch,
                     int dest_w, int dest_h, look_memory& memory)
{
    const size_t count = static_cast<size_t>(src_w > 0 ? src_w : 0) * static_cast<size_t>(src_h > 0 ? src_h : 0);
    const bool held = memory.source.size() == count && count > 0 && memory.look == look && memory.src_w == src_w &&
                      memory.src_h == src_h && memory.dest == dest && memory.dest_pitch == dest_pitch &&
                      memory.dest_w == dest_w && memory.dest_h == dest_h;
    if (!held) {
        memory = {look, src_w, src_h, dest, dest_pitch, dest_w, dest_h, {}};
        memory.source.assign(src, src + count);
        return {draw_rows(look, src, src_w, src_h, dest, dest_pitch, dest_w, dest_h, nullptr), true};
    }
    // Rows are compared as the pixels they show, so a palette change is seen
    // wherever it shows.
    static thread_local std::vector<uint8_t> changed;
    changed.assign(static_cast<size_t>(src_h), 0);
    bool any = false;
    const size_t row_bytes = static_cast<size_t>(src_w) * sizeof(uint32_t);
    for (int r = 0; r < src_h; ++r) {
        const size_t at = static_cast<size_t>(r) * static_cast<size_t>(src_w);
        if (std::memcmp(src + at, memory.source.data() + at, row_bytes) == 0) continue;
        std::memcpy(memory.source.data() + at, src + at, row_bytes);
        changed[static_cast<size_t>(r)] = 1;
        any = true;
    }
    if (!any) return {{}, false};
    return {draw_rows(look, src, src_w, src_h, dest, dest_pitch, dest_w, dest_h, changed.data()), false};
}
