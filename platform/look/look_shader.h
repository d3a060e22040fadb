// The looks' fragment shader, platform/look/look.frag as the build embeds it:
// GLSL ES 3.00, its first line "#version 300 es"; desktop OpenGL 3.3 takes
// the rest under "#version 330 core".
#pragma once

extern const char look_fragment_shader[];
