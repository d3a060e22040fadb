// The window's picture drawn by OpenGL (3.3 core, else ES 3.0): the screen's
// palette indexes and the DAC go up as textures, and the look's fragment
// shader (platform/look/look.frag) does the palette lookup and the scaling,
// so neither costs the CPU anything.
#pragma once
#include <SDL.h>

#include <cstdint>
#include <vector>

#include "platform/look/looks.h"
#include "platform/pc/machine.h"
#include "platform/pc/render.h"

struct gl_picture;

// Whether GL_RENDERER `name` is a software rasteriser (Mesa's llvmpipe,
// softpipe or swrast, SwiftShader), on which the CPU's own drawing of a look
// costs a tenth or less of OpenGL's.
bool software_rasteriser(const char* name);

// Makes an OpenGL context for `window` (created with SDL_WINDOW_OPENGL),
// the shader and the textures. Null when OpenGL cannot be had, or is a
// software rasteriser and `accept_software` is false (then `software` is
// set).
gl_picture* gl_open(SDL_Window* window, bool accept_software, bool& software);
void gl_close(gl_picture* gl);
// Whether the context is OpenGL ES.
bool gl_is_es(const gl_picture* gl);

// Draws `view` in `look` into the whole drawable and shows it; false when
// OpenGL reports an error instead (a lost context among them): it can draw
// no more.
bool gl_present(gl_picture* gl, SDL_Window* window, scale_mode look, const screen_view& view, blink_phase blink);

// Draws the last picture again, without showing it, and reads it back as
// 0x00RRGGBB rows from the top (tests).
void gl_read_back(gl_picture* gl, SDL_Window* window, std::vector<uint32_t>& pixels, int& width, int& height);
