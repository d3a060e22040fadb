// The window and its picture: through SDL's renderer with vsync where a GPU
// draws it, else scaled on the CPU into the window's own surface.
#pragma once
#include <SDL.h>

#include "platform/pc/machine.h"
#include "platform/platform.h"

// The window, its renderer and textures (none where it draws on its own
// surface).
struct window_state {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* graphics = nullptr;   // 320x200, nearest
    SDL_Texture* text = nullptr;       // 720x400, nearest
    SDL_Texture* prescaled = nullptr;  // whole-multiple copy, linear
    int prescaled_w = 0;
    int prescaled_h = 0;
    scale_mode scale = scale_mode::sharp;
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
