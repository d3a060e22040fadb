// The floor bench/run.sh holds the window's looks drawn on the CPU against:
// the least a window without a GPU can do to show the demo's picture. Each
// 70 Hz frame a 320x200 picture of 256-colour indices goes through a
// palette, is scaled nearest into the largest 4:3 rectangle of the window's
// surface (full screen), and the whole surface goes to the X server. It
// takes and ignores the demo's arguments, so run.sh starts it as the demo.
#include <SDL.h>

#include <cstdint>
#include <vector>

int main(int, char**)
{
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_Window* window = SDL_CreateWindow("window floor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 960, 720,
                                          SDL_WINDOW_FULLSCREEN_DESKTOP);
    if (!window) return 1;
    constexpr int W = 320;
    constexpr int H = 200;
    std::vector<uint8_t> indices(W * H);
    std::vector<uint32_t> rgb(W * H);
    uint32_t palette[256];
    for (uint32_t i = 0; i < 256; ++i) palette[i] = i << 16 | (255 - i) << 8 | ((i * 7) & 255);
    std::vector<int> columns;
    const uint64_t hz = SDL_GetPerformanceFrequency();
    const uint64_t start = SDL_GetPerformanceCounter();
    for (uint64_t frame = 0;; ++frame) {
        SDL_Event e;
        while (SDL_PollEvent(&e))
            if (e.type == SDL_QUIT) return 0;
        // A picture that changes everywhere, every frame.
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) indices[y * W + x] = static_cast<uint8_t>((x ^ y) + frame);
        for (int i = 0; i < W * H; ++i) rgb[i] = palette[indices[i]];
        SDL_Surface* s = SDL_GetWindowSurface(window);
        if (!s) return 1;
        int w = s->w;
        int h = s->w * 3 / 4;
        if (h > s->h) {
            h = s->h;
            w = s->h * 4 / 3;
        }
        const int left = (s->w - w) / 2;
        const int top = (s->h - h) / 2;
        columns.resize(w);
        for (int x = 0; x < w; ++x) columns[x] = (2 * x + 1) * W / (2 * w);
        for (int y = 0; y < h; ++y) {
            const uint32_t* row = rgb.data() + (2 * y + 1) * H / (2 * h) * W;
            uint32_t* out = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) + (top + y) * s->pitch) + left;
            for (int x = 0; x < w; ++x) out[x] = row[columns[x]];
        }
        SDL_UpdateWindowSurface(window);
        const uint64_t due = start + (frame + 1) * hz / 70;
        for (uint64_t now = SDL_GetPerformanceCounter(); now < due; now = SDL_GetPerformanceCounter())
            SDL_Delay(static_cast<Uint32>((due - now) * 1000 / hz) + 1);
    }
}
