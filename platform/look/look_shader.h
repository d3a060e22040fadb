// The looks' shaders, platform/look/look.frag and look.vert as the build
// embeds them: GLSL ES 3.00, their first line "#version 300 es"; desktop
// OpenGL 3.3 takes the rest under "#version 330 core".
#pragma once

#include "platform/look/looks.h"

extern const char look_fragment_shader[];
extern const char look_vertex_shader[];

// The fragment shader's u_look for `look` (its LOOK_ numbers).
inline int shader_look(scale_mode look) { return look_of(look).shader; }
