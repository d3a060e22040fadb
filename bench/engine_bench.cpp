// Per-frame costs of the engine and the drawing routines the timed parts
// lean on, and the cost of loading one picture.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

#include "assets/pcx.h"
#include "assets/sprite.h"
#include "engine/trx_3d.h"
#include "graphics/bresnham.h"
#include "platform/platform.h"

// Feeds synthetic points, lines, a one-colour sprite and one real picture to the projection,
// sorting, motion, drawing and loading routines. Setup stands before the state loop and so goes
// untimed, while whatever is refilled inside the loop counts towards the result. DoNotOptimize
// keeps the compiler from dropping work whose output is not read. The motion and picture
// benchmarks also set program-wide state, the trx settings and the platform configuration, and do
// not put it back.
static void BM_calc_3d_persp(benchmark::State& state)
{
    int16_t angle = 0;
    for (auto _ : state) {
        int16_t sx = 0;
        int16_t sy = 0;
        int32_t sum = 0;
        for (int16_t i = -40; i < 40; ++i)
            sum += calc_3d_persp(i, int16_t(i * 2), int16_t(-i), 160, 100, 256, angle, int16_t(angle * 2),
                                 int16_t(-angle), &sx, &sy);
        ++angle;
        benchmark::DoNotOptimize(sum);
        benchmark::DoNotOptimize(sx);
    }
    // i runs from -40 to 39, so one iteration makes 80 calls.
    state.SetItemsProcessed(state.iterations() * 80);
}
BENCHMARK(BM_calc_3d_persp);

static void BM_z_sort_53(benchmark::State& state)
{
    std::vector<point_type_3d> points(53);
    int16_t frame = 0;
    for (auto _ : state) {
        // Depths go by position, which undoes the last sort. 37 and 101 share no factor, so the 53
        // depths are distinct: frame 0 starts 0, 37, 74, 10, 47.
        for (size_t i = 0; i < points.size(); ++i) points[i].depth = int16_t((int(i) * 37 + frame) % 101);
        z_sort(points.data(), int16_t(points.size()));
        ++frame;
        benchmark::DoNotOptimize(points.data());
    }
}
BENCHMARK(BM_z_sort_53);

// As the ball parts sort: the records of a flat grid (five to a row, 20
// units apart) turning about the vertical axis by 2 steps a frame, each
// frame starting from the order the one before left. The depths of every
// angle are projected before the timing; a record's colour names it.
static void BM_z_sort_turning(benchmark::State& state)
{
    const int count = int(state.range(0));
    std::vector<std::vector<int16_t>> depth_at(128, std::vector<int16_t>(static_cast<size_t>(count)));
    for (int turn = 0; turn < 128; ++turn)
        for (int k = 0; k < count; ++k) {
            int16_t sx = 0;
            int16_t sy = 0;
            const int16_t w = calc_3d_persp(int16_t(-40 + 20 * (k % 5)), 0, int16_t(-40 + 20 * (k / 5)), 160, 100, 100,
                                            int16_t(2 * turn), 0, 0, &sx, &sy);
            depth_at[size_t(turn)][size_t(k)] = int16_t(std::abs(int32_t(w)) / 12);
        }
    std::vector<point_type_3d> points(static_cast<size_t>(count));
    for (int k = 0; k < count; ++k) points[size_t(k)].color = uint8_t(k);
    int turn = 0;
    for (auto _ : state) {
        const std::vector<int16_t>& depth = depth_at[size_t(turn)];
        // Looked up by colour, not position, so a record keeps its own depth wherever the last
        // sort left it.
        for (point_type_3d& p : points) p.depth = depth[p.color];
        z_sort(points.data(), int16_t(count));
        turn = (turn + 1) % 128;
        benchmark::DoNotOptimize(points.data());
    }
}
BENCHMARK(BM_z_sort_turning)->Arg(8)->Arg(25)->Arg(53);

static void BM_motion_3d_80(benchmark::State& state)
{
    trx::_3d_clipping = 100;
    trx::bounce = 0;
    std::vector<point_type_3d> points(80);
    for (size_t i = 0; i < points.size(); ++i) points[i].vz = int8_t(1 + i % 5);
    // The points are not reset between iterations: a call starts from what the one before left.
    for (auto _ : state) {
        motion_3d(points.data(), int16_t(points.size()));
        benchmark::DoNotOptimize(points.data());
    }
}
BENCHMARK(BM_motion_3d_80);

static void BM_linedraw_wire_cube(benchmark::State& state)
{
    std::vector<uint8_t> frame(64000, 0);
    for (auto _ : state) {
        // The x span shrinks by 17 a line, from 200 to 13, against a fixed 160 in y: the first
        // three lines are wider than tall, the other nine taller.
        for (int16_t i = 0; i < 12; ++i)
            linedraw(int16_t(60 + i * 10), 20, int16_t(260 - i * 7), 180, 237, frame.data());
        benchmark::DoNotOptimize(frame.data());
    }
}
BENCHMARK(BM_linedraw_wire_cube);

static void BM_put_3d_ball(benchmark::State& state)
{
    // Colour 40 throughout leaves no transparent pixel, so step 1 writes 28 x 26 = 728 pixels and
    // step 4 writes 7 x 7 = 49.
    std::vector<uint8_t> picture(64000, 40);
    sprite ball(1, 28, 26);
    ball.grab(picture.data(), 0, 0, 0);
    std::vector<uint8_t> frame(64000, 0);
    for (auto _ : state) {
        ball.put_3d(0, 150, 90, int16_t(state.range(0)), frame.data());
        benchmark::DoNotOptimize(frame.data());
    }
    // sprite has no destructor, so the cell made by grab and the constructor's two arrays are
    // released here.
    delete[] ball.frames[0];
    delete[] ball.frames;
    delete[] ball.background;
}
BENCHMARK(BM_put_3d_ball)->Arg(1)->Arg(4);

static void BM_load_picture(benchmark::State& state)
{
    platform_config config;
    config.data_dir = VELMARIK_TEST_DATA_DIR;
    platform_reset_for_tests(config);
    pcx_struct pic{};
    for (auto _ : state) {
        if (pcx_loader.load("VELMARIK.20", &pic) != 0) {
            state.SkipWithError("VELMARIK.20 not found");
            break;
        }
        benchmark::DoNotOptimize(pic.image);
        // load allocates a new image without freeing the old one, so the block must go before the
        // next round.
        delete[] pic.image;
        pic.image = nullptr;
    }
}
BENCHMARK(BM_load_picture);

BENCHMARK_MAIN();
