// The virtual clock: BIOS ticks, the refresh grid and its retrace, waits,
// and frame pacing; the real clock under a host that wakes late.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/pc/backend.h"
#include "platform/pc/clock.h"
#include "platform/pc/host_clock.h"
#include "platform/pc/interrupt.h"
#include "platform/pc/pacing.h"
#include "platform/pc/vga.h"
#include "platform/platform.h"
#include "support/display_refresh.h"
#include "support/test_machine.h"

namespace {

TEST(Clock, VirtualClockStartsAtZeroAndMovesOnlyThroughWaits)
{
    reset_test_machine();
    EXPECT_EQ(clock_now_ns(), 0);
    EXPECT_EQ(bios_ticks(), 0u);
    EXPECT_EQ(clock_now_ns(), 0);
    wait_seconds(0);
    wait_seconds(-3);
    EXPECT_EQ(clock_now_ns(), 0);
    wait_seconds(2);
    EXPECT_EQ(clock_now_ns(), 2000000000);
}

TEST(Clock, BiosTicksAt1193182Over65536PerSecond)
{
    reset_test_machine();
    wait_seconds(10);
    EXPECT_EQ(bios_ticks(), 182u);  // 182.065
    wait_seconds(3590);
    EXPECT_EQ(bios_ticks(), 65543u);  // 3600 s: 65543.4
}

TEST(Clock, TicksKeepCountingPastMidnight)
{
    reset_test_machine();
    wait_seconds(86399);
    const uint32_t before = bios_ticks();
    wait_seconds(2);
    const uint32_t after = bios_ticks();
    EXPECT_GT(after, before);
    EXPECT_GT(after, 0x1800B0u);  // the BIOS's count for a whole day
    EXPECT_EQ(after - before, 36u);
}

TEST(Clock, RetraceWaitsForTheNextRefreshStart)
{
    reset_test_machine();
    vga_wait_retrace();
    EXPECT_EQ(clock_now_ns(), refresh_start_ns(1));
    vga_wait_retrace();  // a retrace that has just begun is let pass
    EXPECT_EQ(clock_now_ns(), refresh_start_ns(2));
    wait_seconds(1);  // to 1.0285 s, within refresh 72
    vga_wait_retrace();
    EXPECT_EQ(clock_now_ns(), refresh_start_ns(73));
}

TEST(Clock, SixtyFourRetracesTakeAboutNineTenthsOfASecond)
{
    reset_test_machine();
    for (int i = 0; i < 64; ++i) vga_wait_retrace();
    EXPECT_EQ(clock_now_ns(), refresh_start_ns(64));
    EXPECT_NEAR(static_cast<double>(clock_now_ns()) / 1e9, 0.9132, 0.0001);
}

TEST(Clock, InputStatusShowsTheRetraceAndPollingItEnds)
{
    reset_test_machine();
    EXPECT_TRUE(vga_inp(0x3DA) & 0x08);  // refresh 0 opens with its retrace
    int polls = 0;
    while (vga_inp(0x3DA) & 0x08) ++polls;
    EXPECT_GT(polls, 50);  // about 64 us at 1 us a read
    while (!(vga_inp(0x3DA) & 0x08)) ++polls;
    EXPECT_GE(clock_now_ns(), refresh_start_ns(1));
    EXPECT_LT(clock_now_ns(), refresh_start_ns(1) + 2000);
}

TEST(Clock, FramesArePacedOnePerRefreshByDefault)
{
    reset_test_machine();
    for (int f = 0; f < 70; ++f) end_of_frame("test", f, f + 1);
    EXPECT_EQ(clock_now_ns(), refresh_start_ns(70));
}

// Unpaced, the virtual clock would stand still: there --fps 0 shows a frame
// a refresh, as the display can.
TEST(Clock, FramesPacedAtAChosenRateOrAtZeroOnePerRefresh)
{
    platform_config c = test_machine_config();
    c.fps = 50;
    platform_reset_for_tests(c);
    for (int f = 0; f < 10; ++f) end_of_frame("test", f, f + 1);
    EXPECT_EQ(clock_now_ns(), 200000000);
    c.fps = 0;
    platform_reset_for_tests(c);
    for (int f = 0; f < 1000; ++f) end_of_frame("test", f, f + 1);
    EXPECT_EQ(clock_now_ns(), refresh_start_ns(1000));
}

// Slot k of N frames a second starts at floor(k * 10^9 / N) ns: each frame
// waits for the next start, whether N divides a second or not, and a frame
// that ends late (the palette's port time) waits for the slot after it.
class FramesPacedAtN : public ::testing::TestWithParam<int> {};

int64_t slot_start_ns(int64_t k, int fps) { return k * 1000000000 / fps; }

TEST_P(FramesPacedAtN, EachFrameTakesTheNextSlot)
{
    const int fps = GetParam();
    platform_config c = test_machine_config();
    c.fps = fps;
    platform_reset_for_tests(c);
    int64_t k = 0;
    while (k < 3 * fps && k < 1000) {
        end_of_frame("test", 0, 0);
        ASSERT_EQ(clock_now_ns(), slot_start_ns(++k, fps)) << "frame " << k;
    }
    const int64_t late = clock_now_ns() + 1000000000 / fps / 2 + 1;
    while (clock_now_ns() < late) vga_inp(0x3DA);  // a microsecond a read
    while (slot_start_ns(k, fps) <= clock_now_ns()) ++k;
    end_of_frame("test", 0, 0);
    EXPECT_EQ(clock_now_ns(), slot_start_ns(k, fps));
}

INSTANTIATE_TEST_SUITE_P(Rates, FramesPacedAtN,
                         ::testing::Values(1, 2, 10, 20, 30, 35, 50, 60, 69, 71, 140, 1000, 100000));

// The headless backend, waking every sleep `late_ns` after its deadline, as
// a browser's timer behind its page's drawing does.
class late_waker final : public platform_backend {
public:
    int64_t late_ns = 0;

    bool headless() const override { return true; }
    void publish(bool) override {}
    void sleep_until(int64_t deadline_ns) override { headless_backend().sleep_until(deadline_ns + late_ns); }
    void wait_for_key(std::optional<int64_t> deadline_ns) override
    {
        if (deadline_ns) sleep_until(*deadline_ns);
    }
    void lock_audio() override {}
    void unlock_audio() override {}
    bool sound_on() const override { return true; }
};

late_waker waker;
// The clock after a first retrace and after each of the 16 that follow.
std::vector<int64_t> readings;

int wait_for_17_retraces(int, char**)
{
    active_backend = &waker;
    vga_wait_retrace();
    readings = {clock_now_ns()};
    for (int i = 0; i < 16; ++i) {
        vga_wait_retrace();
        readings.push_back(clock_now_ns());
    }
    active_backend = &headless_backend();
    return 0;
}

// A wait the host ends late ends on the machine at its own time, as a DOS
// machine's did, and the waits after it catch up: a fade counted in
// refreshes keeps them whether the host wakes 5 ms late (a browser's
// shortest timer) or later than a refresh lasts (a browser's timer behind
// its page's drawing, a page that wakes at its animation frames). A host
// stalled longer than the clock catches up (100 ms) loses the rest.
TEST(ClockRealClock, WaitsThatEndLateKeepTheRefreshesTheyWaitedFor)
{
    for (const int64_t late_ns : {0, 5000000, 20000000, 40000000, 300000000}) {
        platform_config config = test_machine_config();
        config.clock = clock_kind::real;
        waker.late_ns = late_ns;
        const run_result run = run_captured(config, wait_for_17_retraces);
        ASSERT_EQ(run.status, 0) << run.err;
        ASSERT_EQ(readings.size(), 17u);
        for (size_t i = 1; i < readings.size(); ++i) EXPECT_GT(readings[i], readings[i - 1]) << late_ns;
        if (late_ns < 100000000) {
            // Each read just after its wait, the host's few microseconds on.
            const int64_t first = refreshes_until(readings[0]) - 1;
            for (size_t i = 0; i < readings.size(); ++i) {
                const int64_t refresh = refresh_start_ns(first + static_cast<int64_t>(i));
                EXPECT_GE(readings[i], refresh) << late_ns << " after " << i;
                EXPECT_LT(readings[i], refresh + 2000000) << late_ns << " after " << i;
            }
        } else {
            // Each stall loses 200 ms; the 100 ms caught up are the next
            // waits' refreshes, without a sleep.
            EXPECT_GE(readings.back() - readings[0], refresh_start_ns(16) + 200000000);
        }
    }
}

// The host's clock, as the run's clock read at its start, and how far the
// run's clock read behind it when an interrupt ended the run.
int64_t host_at_zero_ns = 0;

int interrupted_after_a_late_wait(int, char**)
{
    active_backend = &waker;
    host_at_zero_ns = host_now_ns() - clock_now_ns();
    vga_wait_retrace();
    run_interrupted = true;
    wait_seconds(1);
    return 0;
}

// A late wake-up leaves the clock behind the host's until the waits catch
// up; an interrupt ends the run at the host's present instead, so that its
// recordings hold everything up to the signal.
TEST(ClockRealClock, AnInterruptedRunEndsAtTheHostsPresent)
{
    platform_config config = test_machine_config();
    config.clock = clock_kind::real;
    waker.late_ns = 20000000;
    const run_result run = run_captured(config, interrupted_after_a_late_wait);
    active_backend = &headless_backend();
    EXPECT_EQ(run.status, 130) << run.err;
    const int64_t host = host_now_ns() - host_at_zero_ns;
    EXPECT_GE(clock_now_ns(), host - 1000000) << "the run's clock stayed behind the host's";
}

}  // namespace
