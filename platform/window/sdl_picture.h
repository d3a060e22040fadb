// The window and its picture: through OpenGL with vsync where a GPU draws
// it (the palette lookup and the look in a shader), else (no GPU, a software
// rasteriser, or an OpenGL that fails) drawn on the CPU into the window's own
// surface, every look alike. VELMARIK_FORCE_GL=1 in the environment takes
// OpenGL even where it is a software rasteriser, for the tests that check
// its pixels.
#pragma once
#include <SDL.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/look/draw_look.h"
#include "platform/pc/config.h"
#include "platform/pc/machine.h"
#include "platform/window/sdl_gl.h"

// The window and its OpenGL picture (none where it draws on its own
// surface).
struct window_state {
    SDL_Window* window = nullptr;
    gl_picture* gl = nullptr;
    scale_mode scale = scale_mode::sharp;
    // Without a window manager the window covers the display itself in
    // full screen, and goes back to this place and size after.
    bool covering = false;
    SDL_Rect windowed{};
    // The window's size at the last picture presented, the pictures
    // presented at it, and whether the last is to be presented again.
    int presented_w = 0;
    int presented_h = 0;
    int presents_at_size = 0;
    bool present_again = false;
    // The picture the surface holds (the surface path), forgotten at every
    // window event: a resize makes a new surface, and an exposure asks for
    // the whole of it again.
    look_memory drawn;
    SDL_Surface* drawn_on = nullptr;  // the surface it holds, so that another is drawn whole
};

// Opens the window as `config` asks (full screen, scaling) and chooses how
// to draw into it: an OpenGL that fails in its set-up, even with an error of
// the X server, is left as a refused one is. False when no window can be
// had (SDL_GetError says why). No picture is presented yet.
bool open_window(window_state& w, const platform_config& config);
void close_window(window_state& w);
// Whether the window is in full screen.
bool is_fullscreen(const window_state& w);
// Full screen on or off, as the window manager gives it; where none runs
// (no one would act on the request), the window covers the display itself.
void set_fullscreen(window_state& w, bool on);
// After the window's size changed: a window larger than the largest picture
// either way, which no window manager held back, goes back to that size
// (beyond it, neither OpenGL nor the window's surface can be had).
void keep_to_largest(window_state& w);
// Shows `view` in the window, with the blinking as it stands on the clock,
// placed for the window's real size. Where OpenGL fails, the CPU draws from
// this picture on.
void present(window_state& w, const screen_view& view);
// Names the window "Velmarik", then " - " and `position` when there is one
// ("Velmarik - 1:35 flying carpet").
void title_window(window_state& w, const std::string& position);

// Tests: how the window draws ("opengl", "opengl es" or "surface"), and its
// last picture read back as 0x00RRGGBB rows (false without a surface).
const char* window_drawing(const window_state& w);
bool read_window(window_state& w, std::vector<uint32_t>& pixels, int& width, int& height);
