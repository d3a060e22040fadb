// Choosing the CPU's drawing of a look.
#include "platform/look/draw_look.h"

#include "platform/look/cpu_scale.h"
#include "platform/look/crt.h"

void draw_look(scale_mode look, const uint32_t* src, int src_w, int src_h, uint32_t* dest, int dest_pitch, int dest_w,
               int dest_h)
{
    if (look == scale_mode::crt)
        draw_crt(src, src_w, src_h, dest, dest_pitch, dest_w, dest_h);
    else
        draw_scaled(src, src_w, src_h, dest, dest_pitch, dest_w, dest_h, look == scale_mode::sharp);
}
