// The window's present path per frame: the publish copy on the program's
// thread, the DAC conversion of 64000 indexed pixels (about 20 us: a
// palette load and a store per pixel), the text-screen rendering, the
// picture scaled on the CPU as a window without a GPU draws it (the crt
// look too; whole, and again where only some rows changed), conversion +
// texture upload + present through an SDL renderer (which the window does
// not take, for what it costs on a software rasteriser; the real display
// under Xvfb or X, SDL's offscreen driver otherwise), and the window's
// OpenGL path in each look, its CPU time counted over all the process's
// threads (a software rasteriser's as well).
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "platform/look/cpu_scale.h"
#include "platform/look/crt.h"
#include "platform/look/draw_look.h"
#include "platform/look/looks.h"
#include "platform/pc/machine.h"
#include "platform/pc/render.h"
#include "platform/window/sdl_gl.h"

namespace {

screen_view& sample_view(int mode)
{
    static screen_view view;
    view.mode = mode;
    for (int i = 0; i < SCREEN_BYTES; ++i) view.memory[i] = static_cast<uint8_t>(i * 7 + i / 320);
    for (int i = 0; i < DAC_BYTES; ++i) view.dac[i] = static_cast<uint8_t>(i & 0x3F);
    for (int i = 0; i < TEXT_COLUMNS * TEXT_ROWS; ++i) view.cells[i] = static_cast<uint16_t>(0x0700 | ('A' + i % 26));
    view.cursor_col = 1;
    view.cursor_row = 1;
    return view;
}

void BM_PublishCopy(benchmark::State& state)
{
    static screen_view view;
    for (auto _ : state) {
        machine_capture(view);
        benchmark::DoNotOptimize(view.memory);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_PublishCopy);

void BM_GraphicsToXrgb(benchmark::State& state)
{
    const screen_view& view = sample_view(0x13);
    std::vector<uint32_t> pixels(SCREEN_BYTES);
    for (auto _ : state) {
        graphics_to_xrgb(view.memory, view.dac, pixels.data());
        benchmark::DoNotOptimize(pixels.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_GraphicsToXrgb);

void BM_TextToXrgb(benchmark::State& state)
{
    const screen_view& view = sample_view(0x03);
    std::vector<uint32_t> pixels(TEXT_WIDTH * TEXT_HEIGHT);
    for (auto _ : state) {
        text_to_xrgb(view, {true, true}, pixels.data());
        benchmark::DoNotOptimize(pixels.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_TextToXrgb);

// The picture scaled on the CPU into a window surface, as the window does
// without a GPU: state.range(0) x range(1) pixels from the 320x200 frame
// (sharp or, with range(2), nearest), or from the 720x400 text screen
// with range(3).
void BM_DrawScaled(benchmark::State& state)
{
    const int dw = static_cast<int>(state.range(0));
    const int dh = static_cast<int>(state.range(1));
    const bool sharp = state.range(2) == 0;
    const bool text = state.range(3) != 0;
    const screen_view& view = sample_view(text ? 0x03 : 0x13);
    std::vector<uint32_t> pixels(TEXT_WIDTH * TEXT_HEIGHT);
    view_to_xrgb(view, {true, true}, pixels.data());
    std::vector<uint32_t> surface(static_cast<size_t>(dw) * dh);
    for (auto _ : state) {
        draw_scaled(pixels.data(), view_width(view), view_height(view), surface.data(), dw, dw, dh, sharp);
        benchmark::DoNotOptimize(surface.data());
        benchmark::ClobberMemory();
    }
    state.SetLabel(std::string(text ? "text " : "graphics ") + (sharp ? "sharp" : "nearest"));
}
BENCHMARK(BM_DrawScaled)
    ->Args({960, 720, 0, 0})
    ->Args({960, 720, 1, 0})
    ->Args({960, 720, 0, 1})
    ->Args({1440, 1080, 0, 0})
    ->Unit(benchmark::kMicrosecond);

// The crt look on the CPU: state.range(0) x range(1) pixels from the
// 320x200 frame, or the text screen with range(2); from 1200 rows up with
// its beam lines.
void BM_DrawCrt(benchmark::State& state)
{
    const int dw = static_cast<int>(state.range(0));
    const int dh = static_cast<int>(state.range(1));
    const bool text = state.range(2) != 0;
    const screen_view& view = sample_view(text ? 0x03 : 0x13);
    std::vector<uint32_t> pixels(TEXT_WIDTH * TEXT_HEIGHT);
    view_to_xrgb(view, {true, true}, pixels.data());
    std::vector<uint32_t> surface(static_cast<size_t>(dw) * dh);
    for (auto _ : state) {
        draw_crt(pixels.data(), view_width(view), view_height(view), surface.data(), dw, dw, dh);
        benchmark::DoNotOptimize(surface.data());
        benchmark::ClobberMemory();
    }
    state.SetLabel(std::string(text ? "text" : "graphics") + (crt_shows_lines(dh) ? " crt" : " crt, softened sharp"));
}
BENCHMARK(BM_DrawCrt)
    ->Args({1600, 1200, 0})
    ->Args({1600, 1200, 1})
    ->Args({960, 720, 0})
    ->Args({1440, 1080, 0})
    ->Unit(benchmark::kMicrosecond);

// A look drawn again into the surface that holds the last picture, as the
// window and the page draw it: frames that differ in rows 40 to 159 only
// (the space trip's window), in look range(2) (scale_mode's order) at
// range(0) x range(1).
void BM_DrawLookAgain(benchmark::State& state)
{
    const int dw = static_cast<int>(state.range(0));
    const int dh = static_cast<int>(state.range(1));
    const auto look = static_cast<scale_mode>(state.range(2));
    const screen_view& view = sample_view(0x13);
    std::vector<uint32_t> frames[2] = {std::vector<uint32_t>(SCREEN_BYTES), std::vector<uint32_t>(SCREEN_BYTES)};
    graphics_to_xrgb(view.memory, view.dac, frames[0].data());
    frames[1] = frames[0];
    for (int i = 40 * SCREEN_WIDTH; i < 160 * SCREEN_WIDTH; ++i) frames[1][static_cast<size_t>(i)] ^= 0x010101;
    std::vector<uint32_t> surface(static_cast<size_t>(dw) * dh);
    look_memory memory;
    int frame = 0;
    for (auto _ : state) {
        draw_look(look, frames[frame].data(), SCREEN_WIDTH, SCREEN_HEIGHT, surface.data(), dw, dw, dh, memory);
        frame ^= 1;
        benchmark::DoNotOptimize(surface.data());
        benchmark::ClobberMemory();
    }
    state.SetLabel(std::string("graphics ") + look_of(look).name + ", rows 40-159 changed");
}
BENCHMARK(BM_DrawLookAgain)
    ->Args({960, 720, 0})
    ->Args({960, 720, 3})
    ->Args({1600, 1200, 0})
    ->Args({1600, 1200, 3})
    ->Unit(benchmark::kMicrosecond);

// The window's OpenGL path: upload, draw and swap a graphics frame in a
// range(0) x range(1) window in look range(2) (scale_mode's order), the
// CPU time of every thread of the process.
void BM_GlPresent(benchmark::State& state)
{
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        state.SkipWithError(SDL_GetError());
        return;
    }
    const int w = static_cast<int>(state.range(0));
    const int h = static_cast<int>(state.range(1));
    const auto look = static_cast<scale_mode>(state.range(2));
    SDL_Window* window = SDL_CreateWindow("present bench", 0, 0, w, h, SDL_WINDOW_OPENGL);
    bool software = false;
    gl_picture* gl = window ? gl_open(window, true, software) : nullptr;
    if (!gl) {
        state.SkipWithError(SDL_GetError());
    } else {
        SDL_GL_SetSwapInterval(0);
        state.SetLabel(std::string(look_of(look).name) + (software ? ", software rasteriser" : ""));
        const screen_view& view = sample_view(0x13);
        for (auto _ : state) gl_present(gl, window, look, view, {true, true});
    }
    gl_close(gl);
    if (window) SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}
BENCHMARK(BM_GlPresent)
    ->Args({960, 720, 0})
    ->Args({960, 720, 1})
    ->Args({960, 720, 3})
    ->Args({1600, 1200, 3})
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMicrosecond);

// Conversion and upload into a streaming texture, copied to a 960x720
// window; with state.range(0) also presented.
void BM_ConvertUploadPresent(benchmark::State& state)
{
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        state.SkipWithError(SDL_GetError());
        return;
    }
    SDL_Window* window = SDL_CreateWindow("present bench", 0, 0, 960, 720, SDL_WINDOW_HIDDEN);
    SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, 0) : nullptr;
    SDL_Texture* texture = renderer ? SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
                                                        SCREEN_WIDTH, SCREEN_HEIGHT)
                                    : nullptr;
    if (!texture) {
        state.SkipWithError(SDL_GetError());
    } else {
        SDL_RendererInfo info{};
        SDL_GetRendererInfo(renderer, &info);
        state.SetLabel(std::string(SDL_GetCurrentVideoDriver()) + "/" + info.name);
        const screen_view& view = sample_view(0x13);
        std::vector<uint32_t> pixels(SCREEN_BYTES);
        const SDL_Rect dest{0, 0, 960, 720};
        for (auto _ : state) {
            graphics_to_xrgb(view.memory, view.dac, pixels.data());
            SDL_UpdateTexture(texture, nullptr, pixels.data(), SCREEN_WIDTH * 4);
            SDL_RenderCopy(renderer, texture, nullptr, &dest);
            if (state.range(0))
                SDL_RenderPresent(renderer);
            else
                SDL_RenderFlush(renderer);
        }
    }
    if (texture) SDL_DestroyTexture(texture);
    if (renderer) SDL_DestroyRenderer(renderer);
    if (window) SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}
BENCHMARK(BM_ConvertUploadPresent)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
