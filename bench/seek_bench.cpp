// A seek in the window: from Ctrl+Left (10 s back, from about four minutes
// into the pass with the music on: the program starts again and runs most
// of a pass unseen on the virtual clock) until the window has presented the
// new moment. Each iteration is one seek; its time is measured by hand.
// Needs a display (bench/run.sh starts an Xvfb); without one it says so.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>

#include "driver/3dcube.h"
#include "platform/pc/clock.h"
#include "platform/pc/show_internal.h"
#include "platform/platform.h"
#include "platform/window/sdl_picture_shown.h"

namespace {

constexpr int64_t S = 1000000000;

std::optional<int64_t> show_now() { return show_time_at(clock_now_ns()); }

void wait_until(bool (*ready)())
{
    while (!ready()) std::this_thread::sleep_for(std::chrono::microseconds(200));
}

void BM_WindowSeekBack(benchmark::State& state)
{
    if (!std::getenv("DISPLAY")) {
        state.SkipWithError("no display");
        return;
    }
    platform_config config;
    config.data_dir = VELMARIK_TEST_DATA_DIR;
    config.has_seed = true;
    config.seed = 1;
    config.music = 4;
    config.loop = false;
    config.from_ns = 240 * S;
    std::thread window([&] {
        std::string name = "velmarik";
        char* argv[] = {name.data(), nullptr};
        platform_run(config, demo_main, 1, argv);
    });
    wait_until([] { return show_now().has_value(); });
    for (auto _ : state) {
        const uint64_t presented = window_pictures_presented();
        const auto start = std::chrono::steady_clock::now();
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.state = SDL_PRESSED;
        e.key.keysym.scancode = SDL_SCANCODE_LEFT;
        e.key.keysym.sym = SDLK_LEFT;
        e.key.keysym.mod = KMOD_LCTRL;
        SDL_PushEvent(&e);
        // The program leaves the moment, then the new one is presented.
        wait_until([] { return !show_now().has_value(); });
        wait_until([] { return show_now().has_value(); });
        while (window_pictures_presented() == presented) std::this_thread::sleep_for(std::chrono::microseconds(200));
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        // Live for a moment before the next seek.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }
    std::raise(SIGTERM);
    window.join();
}
BENCHMARK(BM_WindowSeekBack)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
