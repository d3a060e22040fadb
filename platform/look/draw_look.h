// Any look drawn on the CPU into a rectangle (see cpu_scale.h and crt.h).
#pragma once
#include <cstdint>

#include "platform/platform.h"

void draw_look(scale_mode look, const uint32_t* src, int src_w, int src_h, uint32_t* dest, int dest_pitch, int dest_w,
               int dest_h);
