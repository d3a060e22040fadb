// Every timed part over its whole course on the test machine (headless,
// virtual clock, unthrottled as with --fps 0), against the memory traffic
// its frame cannot avoid: its clears and copies as one memset and memcpy
// each, timed between its frames. Reported: the mean frame as the time,
// "fps" (frames per second at --fps 0), "memory_ns" and "ratio" (frame over
// memory traffic). The credits run their course on the clock (99 seconds
// of text), so they keep the default pacing, which costs nothing on the
// virtual clock but moves it on.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "assets/pcx.h"
#include "assets/sprite.h"
#include "driver/pass_steps.h"
#include "engine/trx_3d.h"
#include "graphics/screenbuf.h"
#include "parts/parts.h"
#include "parts/timed_part.h"
#include "platform/pc/backend.h"
#include "platform/pc/host_clock.h"
#include "platform/pc/vga.h"
#include "tests/support/parts_machine.h"

namespace {

constexpr int FRAME_BYTES = 64000;

// Bytes per frame that a part cannot avoid moving: cleared in screenbuf,
// copied from the picture into it, copied from it to the screen.
struct frame_traffic {
    int cleared;
    int from_picture;
    int to_screen;
};

// The headless machine, timing each frame from the end of the one before
// (the first platform call after d_frames counted it) and, right after it,
// the frame's memory traffic as plain memset and memcpy calls on buffers of
// its own: both see the same moment of a shared machine.
class frame_clock final : public platform_backend {
public:
    std::vector<int64_t> frame_ns;
    std::vector<int64_t> memory_ns;

    bool headless() const override { return true; }
    void publish(bool) override
    {
        if (d_frames == counted) return;
        counted = d_frames;
        const int64_t end = host_now_ns();
        if (resumed) frame_ns.push_back(end - resumed);
        move_traffic();
        resumed = host_now_ns();
        memory_ns.push_back(resumed - end);
    }
    void sleep_until(int64_t deadline_ns) override { headless_backend().sleep_until(deadline_ns); }
    void wait_for_key(std::optional<int64_t> deadline_ns) override { headless_backend().wait_for_key(deadline_ns); }
    void lock_audio() override {}
    void unlock_audio() override {}
    bool sound_on() const override { return true; }

    void reset(const frame_traffic& part_traffic)
    {
        traffic = part_traffic;
        frame_ns.clear();
        memory_ns.clear();
        frame_ns.reserve(16384);
        memory_ns.reserve(16384);
        counted = d_frames;
        resumed = 0;
    }

private:
    void move_traffic()
    {
        for (int left = traffic.cleared; left > 0; left -= FRAME_BYTES)
            std::memset(frame, 0, static_cast<size_t>(left < FRAME_BYTES ? left : FRAME_BYTES));
        if (traffic.from_picture) std::memcpy(frame, pcxbuf.image, static_cast<size_t>(traffic.from_picture));
        std::memcpy(screen, frame, static_cast<size_t>(traffic.to_screen));
        benchmark::ClobberMemory();
    }

    frame_traffic traffic{};
    int64_t counted = 0;
    int64_t resumed = 0;
    uint8_t frame[FRAME_BYTES] = {};
    uint8_t screen[FRAME_BYTES] = {};
};

frame_clock timer;

// Each timed part of the pass: its pacing (0 unthrottled; the credits keep
// the refresh pacing) and its traffic.
struct part_load {
    const char* name;
    int fps;
    frame_traffic traffic;
};

const part_load loads[] = {
    {"space_trip", 0, {FRAME_BYTES + 104 * 10, 0, 320 * 120 + 104 * 10}},
    {"flying_carpet", 0, {FRAME_BYTES, 0, 280 * 160}},
    {"z_tunnel", 0, {FRAME_BYTES, 0, 280 * 140}},
    {"vector_balls", 0, {FRAME_BYTES, 0, 280 * 160}},
    {"vball_tarnex", 0, {FRAME_BYTES, 0, 320 * 120}},
    {"light_cube", 0, {0, FRAME_BYTES, FRAME_BYTES}},
    {"wire_cube", 0, {0, 57920, 320 * 120}},
    {"wire_pyramid", 0, {0, 57920, 320 * 120}},
    {"credits", 70, {FRAME_BYTES, 0, 280 * 15 + 320 * 140}},
};

// A timed part of the pass's table, with its load.
struct timed_part {
    const pass_step* step;
    part_load load;
};

std::vector<timed_part> timed_parts()
{
    std::vector<timed_part> parts;
    for (const pass_step& step : pass_steps) {
        if (!step.part) continue;
        const part_load* l = std::find_if(std::begin(loads), std::end(loads),
                                          [&step](const part_load& l) { return l.name == std::string(step.part); });
        // A part without its traffic here is measured against none.
        parts.push_back({&step, l == std::end(loads) ? part_load{step.part, 0, {0, 0, 0}} : *l});
    }
    return parts;
}

const std::vector<timed_part> parts = timed_parts();

// A fresh test machine as the parts' tests make it, the frame clock in place.
void restart(const timed_part& part)
{
    platform_config config;
    config.data_dir = VELMARIK_TEST_DATA_DIR;
    config.has_seed = true;
    config.seed = 1;
    config.fps = part.load.fps;
    start_parts_machine(config);
    timer.reset(part.load.traffic);
    active_backend = &timer;
}

double median(std::vector<int64_t> v)
{
    std::nth_element(v.begin(), v.begin() + static_cast<ptrdiff_t>(v.size() / 2), v.end());
    return static_cast<double>(v[v.size() / 2]);
}

// "fps" comes from the mean frame time; "ratio" compares the medians of the
// frames and of their traffic, which a busy machine disturbs less.
void BM_part(benchmark::State& state)
{
    const timed_part& part = parts[static_cast<size_t>(state.range(0))];
    state.SetLabel(part.step->part);
    std::vector<int64_t> frames;
    std::vector<int64_t> traffic;
    for (auto _ : state) {
        restart(part);
        if (part.step->first) part.step->first();
        if (part.step->picture) load_pic(part.step->picture);
        part.step->run();
        if (timer.frame_ns.empty()) {
            state.SkipWithError("the part drew fewer than two frames");
            break;
        }
        int64_t course_ns = 0;
        for (int64_t ns : timer.frame_ns) course_ns += ns;
        state.SetIterationTime(static_cast<double>(course_ns) / static_cast<double>(timer.frame_ns.size()) * 1e-9);
        frames.insert(frames.end(), timer.frame_ns.begin(), timer.frame_ns.end());
        traffic.insert(traffic.end(), timer.memory_ns.begin(), timer.memory_ns.end());
    }
    active_backend = &headless_backend();
    if (frames.empty()) return;
    int64_t total_ns = 0;
    for (int64_t ns : frames) total_ns += ns;
    state.counters["frames"] = static_cast<double>(timer.frame_ns.size() + 1);
    state.counters["fps"] = 1e9 * static_cast<double>(frames.size()) / static_cast<double>(total_ns);
    state.counters["frame_median_ns"] = median(frames);
    state.counters["memory_ns"] = median(traffic);
    state.counters["ratio"] = median(frames) / median(traffic);
}
// Each iteration is a whole course; the reported time is the mean frame.
BENCHMARK(BM_part)
    ->DenseRange(0, static_cast<int64_t>(parts.size()) - 1)
    ->Iterations(5)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
