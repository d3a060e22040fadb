// The recordings along the run's clock: sound and video last as long as the
// run and each other, on the real clock through a wait and to the end of an
// interrupted run; the same run gives the same bytes, a whole pass stays in
// sync, and a run without recording writes nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/pc/clock.h"
#include "platform/pc/keyboard.h"
#include "platform/pc/pacing.h"
#include "platform/pc/sound.h"
#include "platform/pc/vga.h"
#include "platform/platform.h"
#include "support/display_refresh.h"
#include "support/files.h"
#include "support/headless_run.h"
#include "support/program_run.h"
#include "support/recorded_program.h"
#include "support/scratch_folder.h"
#include "support/test_machine.h"
#include "support/wav.h"
#include "support/y4m.h"

namespace fs = std::filesystem;

namespace {

TEST(Recording, SoundAndVideoLastTheSameOverLongAndShortRuns)
{
    // Each program ends at a different point between refreshes and samples.
    const struct {
        const char* name;
        dos_entry entry;
    } cases[] = {
        {"at once",
         [](int, char**) {
             end_ns = clock_now_ns();
             return 0;
         }},
        {"one second",
         [](int, char**) {
             wait_seconds(1);
             end_ns = clock_now_ns();
             return 0;
         }},
        {"frames",
         [](int, char**) {
             vga_set_mode(0x13);
             for (int f = 0; f < 500; ++f) end_of_frame("f", f, f);
             end_ns = clock_now_ns();
             return 0;
         }},
        {"ten minutes",
         [](int, char**) {
             for (int i = 0; i < 100; ++i) {
                 wait_seconds(6);
                 vga_wait_retrace();
                 bios_ticks();
             }
             end_ns = clock_now_ns();
             return 0;
         }},
    };
    const scratch_folder scratch("record");
    const std::string& dir = scratch.path;
    for (const auto& c : cases) {
        platform_config config = test_machine_config();
        config.record_video = dir + "/v.y4m";
        config.record_audio = dir + "/a.wav";
        config.record_width = 16;
        config.record_height = 16;
        const run_result r = run_captured(config, c.entry);
        ASSERT_EQ(r.status, 0) << r.err;
        const int64_t frames = static_cast<int64_t>(parse_y4m(read_file(config.record_video)).frames.size());
        const int64_t samples = (static_cast<int64_t>(fs::file_size(config.record_audio)) - WAV_HEADER_BYTES) / 4;
        EXPECT_EQ(frames, refreshes_until(end_ns)) << c.name;
        EXPECT_EQ(samples, samples_until(end_ns)) << c.name;
        // So the two lengths differ by one frame at most.
        EXPECT_LE(std::abs(static_cast<double>(frames) * REFRESH_SECONDS - static_cast<double>(samples) / 48000),
                  REFRESH_SECONDS)
            << c.name;
    }
}

// When the sound source was called, on the run's clock.
std::vector<int64_t> source_calls;

// On the real clock a sleeping program still wakes for the recordings, so
// that they grow as the run goes (a run that is killed keeps them up to
// there) and a viewer's sound plays on.
TEST(Recording, FollowsTheRealClockThroughAWait)
{
    const scratch_folder scratch("record");
    platform_config config = test_machine_config();
    config.clock = clock_kind::real;
    config.record_audio = scratch / "a.wav";
    source_calls.clear();
    const run_result r = run_captured(config, [](int, char**) {
        sound_set_source(
            [](int16_t* out, int frames, void*) {
                source_calls.push_back(clock_now_ns());
                std::fill(out, out + 2 * frames, int16_t{0});
            },
            nullptr);
        wait_seconds(1);
        sound_set_source(nullptr, nullptr);
        return 0;
    });
    ASSERT_EQ(r.status, 0) << r.err;
    // About every 10 ms; any five in the middle of the wait show it.
    const auto during = std::count_if(source_calls.begin(), source_calls.end(),
                                      [](int64_t t) { return t > 100000000 && t < 900000000; });
    EXPECT_GE(during, 5) << source_calls.size() << " calls in all";
}

// Interrupted, a run still records up to its end, not only up to the
// program's last platform call: here it computed for 0.2 s before the
// interrupt came.
TEST(Recording, AnInterruptedRunIsRecordedToItsEnd)
{
    const scratch_folder scratch("record");
    platform_config config = test_machine_config();
    config.clock = clock_kind::real;
    config.record_audio = scratch / "a.wav";
    config.record_video = scratch / "v.y4m";
    config.record_width = 16;
    config.record_height = 16;
    const run_result r = run_captured(config, [](int, char**) {
        vga_set_mode(0x13);
        while (clock_now_ns() < 200000000) {}
        end_ns = clock_now_ns();
        std::raise(SIGTERM);
        vga_wait_retrace();
        return 0;
    });
    EXPECT_EQ(r.status, 130) << r.err;
    const int64_t frames = static_cast<int64_t>(parse_y4m(read_file(config.record_video)).frames.size());
    const int64_t samples = (static_cast<int64_t>(fs::file_size(config.record_audio)) - WAV_HEADER_BYTES) / 4;
    EXPECT_GE(frames, refreshes_until(end_ns));
    EXPECT_GE(samples, samples_until(end_ns));
    EXPECT_LE(std::abs(static_cast<double>(frames) * REFRESH_SECONDS - static_cast<double>(samples) / 48000),
              REFRESH_SECONDS);
}

TEST(Recording, TheSameRunGivesTheSameBytes)
{
    const scratch_folder scratch("record");
    const std::string& dir = scratch.path;
    platform_config config = test_machine_config("0.7:a 1.9:b");
    config.record_video = dir + "/v.y4m";
    config.record_audio = dir + "/a.wav";
    config.record_width = 64;
    config.record_height = 40;
    auto entry = [](int, char**) {
        static int16_t next = 0;
        next = 0;
        sound_set_source(
            [](int16_t* out, int frames, void*) {
                for (int i = 0; i < 2 * frames; ++i) out[i] = next++;
            },
            nullptr);
        vga_set_mode(0x13);
        for (int f = 0; !kbhit(); ++f) {
            vga_memory()[static_cast<unsigned>(bios_ticks()) * 97 % 64000] = static_cast<uint8_t>(f);
            end_of_frame("same", f, f);
        }
        getch();
        wait_seconds(1);
        sound_set_source(nullptr, nullptr);
        return 0;
    };
    ASSERT_EQ(run_captured(config, entry).status, 0);
    const std::string video = read_file(config.record_video);
    const std::string sound = read_file(config.record_audio);
    ASSERT_EQ(run_captured(config, entry).status, 0);
    EXPECT_TRUE(read_file(config.record_video) == video);
    EXPECT_TRUE(read_file(config.record_audio) == sound);
    EXPECT_GT(parse_y4m(video).frames.size(), 100u);
}

TEST(Recording, AWholePassStaysInSyncAndARunWithoutRecordingWritesNothing)
{
    const scratch_folder scratch("record");
    const std::string& dir = scratch.path;
    program_call call;
    call.args = headless_run();
    call.dir = dir;
    const program_result plain = run_program(call);
    ASSERT_EQ(plain.status, 0) << plain.err;
    EXPECT_TRUE(fs::is_empty(dir));
    call.args = headless_run({"--record-video", "v.y4m", "--record-audio", "a.wav", "--record-size", "16x16"});
    const program_result recorded = run_program(call);
    ASSERT_EQ(recorded.status, 0) << recorded.err;
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"a.wav", "v.y4m"}));
    const double frames = static_cast<double>(parse_y4m(read_file(dir + "/v.y4m")).frames.size());
    const double samples = static_cast<double>((fs::file_size(dir + "/a.wav") - WAV_HEADER_BYTES) / 4);
    // A pass lasts over four minutes.
    EXPECT_GT(samples / 48000, 240);
    EXPECT_LE(std::abs(frames * REFRESH_SECONDS - samples / 48000), REFRESH_SECONDS);
}

}  // namespace
