// The block routines against memset/memcpy of the same number of bytes
// between the same buffers, timed in turns within one run: the counter
// "ratio" is the routine's time over the plain call's (about 1 at memory
// speed), "memory_ns" the plain call's time.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "graphics/screen.h"
#include "platform/pc/vga.h"

namespace {

constexpr int FRAME_BYTES = 64000;
// Calls per timed turn, so that the clock's own cost does not count.
constexpr int BATCH = 16;
constexpr double MIN_TIME = 0.02;

int64_t now_ns()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Runs `routine` and `plain` BATCH times each per iteration, reports the
// routine's time per call and the ratio of the two. The time is per call,
// so a run lasts 2 * BATCH times its minimum: the benchmarks ask for less.
void compare(benchmark::State& state, const std::function<void()>& routine, const std::function<void()>& plain)
{
    int64_t routine_ns = 0;
    int64_t plain_ns = 0;
    for (auto _ : state) {
        const int64_t t0 = now_ns();
        for (int i = 0; i < BATCH; ++i) {
            routine();
            benchmark::ClobberMemory();
        }
        const int64_t t1 = now_ns();
        for (int i = 0; i < BATCH; ++i) {
            plain();
            benchmark::ClobberMemory();
        }
        const int64_t t2 = now_ns();
        routine_ns += t1 - t0;
        plain_ns += t2 - t1;
        state.SetIterationTime(static_cast<double>(t1 - t0) / BATCH * 1e-9);
    }
    const double calls = static_cast<double>(state.iterations()) * BATCH;
    state.counters["memory_ns"] = static_cast<double>(plain_ns) / calls;
    state.counters["ratio"] = plain_ns > 0 ? static_cast<double>(routine_ns) / static_cast<double>(plain_ns) : 0.0;
}

// An off-screen frame with something in it, as a part's screenbuf.
uint8_t* frame()
{
    static std::vector<uint8_t> buffer = [] {
        std::vector<uint8_t> b(FRAME_BYTES);
        for (int i = 0; i < FRAME_BYTES; ++i) b[i] = static_cast<uint8_t>(i * 7 + i / 320);
        return b;
    }();
    return buffer.data();
}

// A second frame, as the picture slot's image.
uint8_t* picture()
{
    static std::vector<uint8_t> buffer(FRAME_BYTES, 40);
    return buffer.data();
}

void BM_cls(benchmark::State& state)
{
    uint8_t* buf = frame();
    compare(
        state, [=] { cls(buf); }, [=] { std::memset(buf, 0, FRAME_BYTES); });
    state.SetLabel("64000 B");
}
BENCHMARK(BM_cls)->UseManualTime()->MinTime(MIN_TIME);

void BM_blitscreen(benchmark::State& state)
{
    uint8_t* buf = frame();
    compare(
        state, [=] { blitscreen(buf); }, [=] { std::memcpy(vga_memory(), buf, FRAME_BYTES); });
    state.SetLabel("64000 B");
}
BENCHMARK(BM_blitscreen)->UseManualTime()->MinTime(MIN_TIME);

// The windows the parts copy and clear: x, y, width, height, who.
struct window {
    int16_t x, y, w, h;
    const char* users;
};
const window windows[] = {
    {0, 40, 320, 120, "space trip, ball logo, wire solids"},
    {20, 20, 280, 160, "flying carpet, vector balls"},
    {20, 40, 280, 140, "z tunnel"},
    {0, 30, 320, 140, "credits"},
    {20, 93, 280, 15, "credits text line"},
    {112, 175, 104, 10, "intro scroller"},
};

std::string window_label(const window& w) { return std::to_string(w.w) + "x" + std::to_string(w.h) + " " + w.users; }

void BM_putwindow(benchmark::State& state)
{
    const window& w = windows[state.range(0)];
    uint8_t* buf = frame();
    const size_t bytes = static_cast<size_t>(w.w) * w.h;
    const size_t o = static_cast<size_t>(w.y) * 320 + w.x;
    compare(
        state, [=] { putwindow(w.x, w.y, w.w, w.h, buf); }, [=] { std::memcpy(vga_memory() + o, buf + o, bytes); });
    state.SetLabel(window_label(w));
}
BENCHMARK(BM_putwindow)->DenseRange(0, 5)->UseManualTime()->MinTime(MIN_TIME);

void BM_clrwin(benchmark::State& state)
{
    const window& w = windows[state.range(0)];
    uint8_t* buf = frame();
    const size_t bytes = static_cast<size_t>(w.w) * w.h;
    const size_t o = static_cast<size_t>(w.y) * 320 + w.x;
    compare(
        state, [=] { clrwin(w.x, w.y, w.w, w.h, buf); }, [=] { std::memset(buf + o, 0, bytes); });
    state.SetLabel(window_label(w));
}
BENCHMARK(BM_clrwin)->Arg(5)->UseManualTime()->MinTime(MIN_TIME);

// The wire solids' background: 57920 bytes from a swinging, odd offset
// into the picture, against the same copy from the picture's start.
void BM_wire_background(benchmark::State& state)
{
    uint8_t* buf = frame();
    const uint8_t* image = picture();
    int step = 0;
    compare(
        state,
        [=, &step] {
            step = (step + 1) % 141;
            std::memcpy(buf, image + 90 + step, 57920);
        },
        [=] { std::memcpy(buf, image, 57920); });
    state.SetLabel("57920 B from a swinging offset");
}
BENCHMARK(BM_wire_background)->UseManualTime()->MinTime(MIN_TIME);

}  // namespace

BENCHMARK_MAIN();
