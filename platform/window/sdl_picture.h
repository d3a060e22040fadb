// The window and its picture: through OpenGL with vsync where a GPU draws
// it (the palette lookup and the look in a shader), else through SDL's
// renderer, else (no GPU, a software rasteriser, or the crt look without
// OpenGL) drawn on the CPU into the window's own surface. VELMARIK_FORCE_GL=1
// in the environment takes OpenGL even where it is a software rasteriser,
// for the tests that check its pixels.
#pragma once
#include <SDL.h>

#include <cstdint>
#include <vector>

#include "platform/look/draw_look.h"
#include "platform/pc/machine.h"
#include "platform/platform.h"
#include "platform/window/sdl_gl.h"

// The window, its OpenGL picture or its renderer and textures (neither
// where it draws on its own surface).
struct window_state {
    SDL_Window* window = nullptr;
    gl_picture* gl = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* graphics = nullptr;   // 320x200, nearest
    SDL_Texture* text = nullptr;       // 720x400, nearest
    SDL_Texture* prescaled = nullptr;  // whole-multiple copy, linear
    int prescaled_w = 0;
    int prescaled_h = 0;
    scale_mode scale = scale_mode::sharp;
    // The picture the surface holds (the surface path), forgotten at every
    // window event: a resize makes a new surface, and an exposure asks for
    // the whole of it again.
    look_memory drawn;
    SDL_Surface* drawn_on = nullptr;  // the surface it holds, so that another is drawn whole
};

// Opens the window as `config` asks (full screen, scaling) and chooses how
// to draw into it; false when that fails (SDL_GetError says why). No
// picture is presented yet.
bool open_window(window_state& w, const platform_config& config);
void close_window(window_state& w);
// Makes the renderer's textures again (after the device lost them).
bool make_textures(window_state& w);
// Shows `view` in the window, with the blinking as it stands on the clock.
void present(window_state& w, const screen_view& view);

// Tests: how the window draws ("opengl", "opengl es", "renderer" or
// "surface"), and its
// last picture read back as 0x00RRGGBB rows (false on the renderer path).
const char* window_drawing(const window_state& w);
bool read_window(window_state& w, std::vector<uint32_t>& pixels, int& width, int& height);
