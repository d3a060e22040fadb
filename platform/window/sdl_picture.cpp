// The window, the choice between OpenGL and the window's surface, and the
// CPU's way of putting the picture on that surface.
#include "platform/window/sdl_picture.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "platform/look/draw_look.h"
#include "platform/look/placement.h"
#include "platform/pc/clock.h"
#include "platform/pc/render.h"
#include "platform/window/sdl_display.h"
#include "platform/window/sdl_picture_shown.h"

// Pictures presented since the window opened (tests look at it).
static std::atomic<uint64_t> presented{0};
// The window's title as last set, and its guard: tests read it from the
// program's thread.
static std::mutex title_mutex;
static std::string title = "Velmarik";

// Pictures presented at a window's new size before a still one is left as
// it is (see present).
static constexpr int PRESENTS_TO_SETTLE = 3;
// The window's least size in a window: the picture's smallest sensible one.
static constexpr int LEAST_WIDTH = 320;
static constexpr int LEAST_HEIGHT = 240;

// The same picture scaled on the CPU into the window's surface, which SDL
// hands to the X server in shared memory where it can. A picture that does
// not fit the window, or a surface that is not 0x00RRGGBB, goes through a
// staging buffer. Only the rows that changed since the last picture are
// drawn and handed on, as long as the surface is the one drawn last.
static void present_on_surface(window_state& w, const uint32_t* pixels, int src_w, int src_h, int out_w, int out_h)
{
    SDL_Surface* surface = SDL_GetWindowSurface(w.window);
    if (!surface) return;
    if (surface != w.drawn_on) w.drawn = {};
    w.drawn_on = surface;
    // The surface has SDL's idea of the window's size (out_w x out_h as the
    // X server has it), which a full-screen request no one acted on leaves
    // wrong: the picture goes where the server shows it.
    const picture_placement p =
        place_picture(w.scale, std::min(out_w, surface->w), std::min(out_h, surface->h), src_w, src_h);
    const SDL_Rect dest{p.x, p.y, p.w, p.h};
    const SDL_Rect whole{0, 0, surface->w, surface->h};
    SDL_Rect visible{};
    look_drawn drawn{{}, true};
    if (SDL_IntersectRect(&dest, &whole, &visible) && (!SDL_MUSTLOCK(surface) || SDL_LockSurface(surface) == 0)) {
        const Uint32 format = surface->format->format;
        uint8_t* target = static_cast<uint8_t*>(surface->pixels) + static_cast<ptrdiff_t>(visible.y) * surface->pitch +
                          static_cast<ptrdiff_t>(visible.x) * surface->format->BytesPerPixel;
        if ((format == SDL_PIXELFORMAT_RGB888 || format == SDL_PIXELFORMAT_ARGB8888) &&
            SDL_RectEquals(&visible, &dest)) {
            drawn = draw_look(w.scale, pixels, src_w, src_h, reinterpret_cast<uint32_t*>(target), surface->pitch / 4,
                              dest.w, dest.h, w.drawn);
        } else {
            static std::vector<uint32_t> staging;
            staging.resize(static_cast<size_t>(dest.w) * static_cast<size_t>(dest.h));
            drawn = draw_look(w.scale, pixels, src_w, src_h, staging.data(), dest.w, dest.w, dest.h, w.drawn);
            // The drawn rows within the surface.
            const int first = std::max(drawn.rows.first, visible.y - dest.y);
            const int end = std::min(drawn.rows.end, visible.y - dest.y + visible.h);
            if (first < end)
                SDL_ConvertPixels(
                    visible.w, end - first, SDL_PIXELFORMAT_RGB888,
                    staging.data() + static_cast<ptrdiff_t>(first) * dest.w + (visible.x - dest.x), dest.w * 4, format,
                    target + static_cast<ptrdiff_t>(first - (visible.y - dest.y)) * surface->pitch, surface->pitch);
        }
        if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    }
    if (drawn.fresh) {
        const SDL_Rect borders[4] = {
            {0, 0, surface->w, dest.y},
            {0, dest.y + dest.h, surface->w, surface->h - dest.y - dest.h},
            {0, dest.y, dest.x, dest.h},
            {dest.x + dest.w, dest.y, surface->w - dest.x - dest.w, dest.h},
        };
        SDL_FillRects(surface, borders, 4, SDL_MapRGB(surface->format, 0, 0, 0));
        SDL_UpdateWindowSurface(w.window);
        return;
    }
    SDL_Rect rows{dest.x, dest.y + drawn.rows.first, dest.w, drawn.rows.end - drawn.rows.first};
    SDL_Rect shown{};
    if (SDL_IntersectRect(&rows, &whole, &shown)) SDL_UpdateWindowSurfaceRects(w.window, &shown, 1);
}

void present(window_state& w, const screen_view& view)
{
    static uint32_t pixels[TEXT_WIDTH * TEXT_HEIGHT];
    const int src_w = view_width(view);
    const int src_h = view_height(view);
    const blink_phase blink = blink_phase_at(clock_now_ns());
    // A drawable's buffers may take a new window size only as each is next
    // drawn after it (Mesa's software rasteriser's two do so at the second
    // and third picture): a still picture is presented until all have it.
    int out_w = 0;
    int out_h = 0;
    window_pixel_size(w.window, out_w, out_h);
    if (out_w != w.presented_w || out_h != w.presented_h) w.presents_at_size = 0;
    w.presented_w = out_w;
    w.presented_h = out_h;
    if (w.presents_at_size < PRESENTS_TO_SETTLE) ++w.presents_at_size;
    w.present_again = w.presents_at_size < PRESENTS_TO_SETTLE;
    if (w.gl) {
        if (gl_present(w.gl, w.window, w.scale, view, blink)) {
            ++presented;
            return;
        }
        // OpenGL can draw no more: the CPU draws on the same window's
        // surface from now on, as where OpenGL was refused.
        gl_close(w.gl);
        w.gl = nullptr;
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    }
    view_to_xrgb(view, blink, pixels);
    present_on_surface(w, pixels, src_w, src_h, out_w, out_h);
    ++presented;
}

// Hardware OpenGL needs a GPU's device node (DRM, or NVIDIA's own). Without
// one there is only a software rasteriser, and merely starting Mesa's
// llvmpipe would cost about 0.1 s before the first picture.
static bool gpu_device_present() { return ::access("/dev/dri", F_OK) == 0 || ::access("/dev/nvidiactl", F_OK) == 0; }

bool open_window(window_state& w, const platform_config& config)
{
    // Hidden until it is in the state asked for, so that full screen never
    // shows a window first.
    const Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN;
    presented = 0;
    {
        std::lock_guard<std::mutex> lock(title_mutex);
        title = "Velmarik";
    }
    w.scale = config.scale;
    const char* force = std::getenv("VELMARIK_FORCE_GL");
    const bool force_gl = force && std::strcmp(force, "1") == 0;
    {
        // A failing OpenGL driver's X errors, from SDL's first look at GLX
        // on, would end the process.
        x_error_trap trap;
        if (gpu_device_present() || force_gl) {
            SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
            w.window = SDL_CreateWindow("Velmarik", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 960, 720,
                                        flags | SDL_WINDOW_OPENGL);
            bool software = false;
            if (w.window) w.gl = gl_open(w.window, force_gl, software);
            if (w.window && trap.caught(w.window)) {
                gl_close(w.gl);
                w.gl = nullptr;
            }
            // Without OpenGL, a window of its own for the surface.
            if (w.window && !w.gl) {
                SDL_DestroyWindow(w.window);
                w.window = nullptr;
            }
        }
        if (!w.window) {
            w.window = SDL_CreateWindow("Velmarik", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 960, 720, flags);
            if (!w.window) return false;
            // What the OpenGL window left behind is no fault of this one's.
            trap.caught(w.window);
        }
    }
    if (!w.gl) {
        // The window's own surface, which SDL would otherwise draw through
        // the same OpenGL; the user's SDL_FRAMEBUFFER_ACCELERATION still wins.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        if (!SDL_GetWindowSurface(w.window)) return false;
    }
    SDL_SetWindowMinimumSize(w.window, LEAST_WIDTH, LEAST_HEIGHT);
    SDL_SetWindowMaximumSize(w.window, LARGEST_PICTURE, LARGEST_PICTURE);
    if (config.fullscreen) set_fullscreen(w, true);
    SDL_ShowWindow(w.window);
    SDL_SetWindowKeyboardGrab(w.window, SDL_TRUE);
    // Keys come from key presses alone; no input method should pop up.
    SDL_StopTextInput();
    return true;
}

bool is_fullscreen(const window_state& w)
{
    return w.covering || (SDL_GetWindowFlags(w.window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

void set_fullscreen(window_state& w, bool on)
{
    if (on == is_fullscreen(w)) return;
    if (w.covering) {
        w.covering = false;
        SDL_SetWindowBordered(w.window, SDL_TRUE);
        SDL_SetWindowMinimumSize(w.window, LEAST_WIDTH, LEAST_HEIGHT);
        SDL_SetWindowMaximumSize(w.window, LARGEST_PICTURE, LARGEST_PICTURE);
        SDL_SetWindowSize(w.window, w.windowed.w, w.windowed.h);
        SDL_SetWindowPosition(w.window, w.windowed.x, w.windowed.y);
        return;
    }
    SDL_Rect display{};
    if (!on || window_manager_runs(w.window) ||
        SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(w.window), &display) != 0) {
        SDL_SetWindowFullscreen(w.window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
        return;
    }
    SDL_GetWindowPosition(w.window, &w.windowed.x, &w.windowed.y);
    SDL_GetWindowSize(w.window, &w.windowed.w, &w.windowed.h);
    w.covering = true;
    SDL_SetWindowBordered(w.window, SDL_FALSE);
    // A display may be smaller than a window's least size, or larger than
    // the largest picture (which is then drawn in its middle).
    SDL_SetWindowMinimumSize(w.window, 1, 1);
    SDL_SetWindowMaximumSize(w.window, display.w, display.h);
    SDL_SetWindowPosition(w.window, display.x, display.y);
    SDL_SetWindowSize(w.window, display.w, display.h);
}

void keep_to_largest(window_state& w)
{
    if (is_fullscreen(w)) return;
    int width = 0;
    int height = 0;
    window_pixel_size(w.window, width, height);
    if (width > LARGEST_PICTURE || height > LARGEST_PICTURE)
        SDL_SetWindowSize(w.window, std::min(width, LARGEST_PICTURE), std::min(height, LARGEST_PICTURE));
}

void close_window(window_state& w)
{
    gl_close(w.gl);
    if (w.window) SDL_DestroyWindow(w.window);
}

const char* window_drawing(const window_state& w)
{
    if (w.gl) return gl_is_es(w.gl) ? "opengl es" : "opengl";
    return "surface";
}

bool read_window(window_state& w, std::vector<uint32_t>& pixels, int& width, int& height)
{
    if (w.gl) {
        gl_read_back(w.gl, w.window, pixels, width, height);
        return true;
    }
    SDL_Surface* surface = SDL_GetWindowSurface(w.window);
    if (!surface) return false;
    width = surface->w;
    height = surface->h;
    pixels.resize(static_cast<size_t>(width) * height);
    SDL_ConvertPixels(width, height, surface->format->format, surface->pixels, surface->pitch, SDL_PIXELFORMAT_RGB888,
                      pixels.data(), width * 4);
    return true;
}

uint64_t window_pictures_presented() { return presented.load(); }

void title_window(window_state& w, const std::string& position)
{
    const std::string named = position.empty() ? "Velmarik" : "Velmarik - " + position;
    std::lock_guard<std::mutex> lock(title_mutex);
    if (named == title) return;
    title = named;
    SDL_SetWindowTitle(w.window, title.c_str());
}

std::string window_title()
{
    std::lock_guard<std::mutex> lock(title_mutex);
    return title;
}
