// Recording in a real window under Xvfb: sound and video in sync, and F12
// taking a screenshot without reaching the program.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "platform/pc/clock.h"
#include "platform/pc/keyboard.h"
#include "platform/pc/keyscript.h"
#include "platform/pc/pacing.h"
#include "platform/pc/sound.h"
#include "platform/pc/vga.h"
#include "platform/platform.h"
#include "support/display_refresh.h"
#include "support/files.h"
#include "support/png_pixels.h"
#include "support/scratch_folder.h"
#include "support/wav.h"
#include "support/xvfb.h"
#include "support/y4m.h"

namespace fs = std::filesystem;

namespace {

// The window: the test re-runs this executable under Xvfb, where the child
// test records in a real window.
TEST(WindowRecording, RunsUnderXvfb)
{
    if (in_xvfb_child()) GTEST_SKIP();
    if (!xvfb_installed()) GTEST_SKIP() << "Xvfb is not installed";
    expect_passing_under_xvfb("WindowRecordingChild.*", 1, {"SDL_AUDIODRIVER=dummy"}, 60);
}

// Whether a key code reached the program after F12.
bool f12_delivered = true;

TEST(WindowRecordingChild, RecordsInSyncAndF12TakesAScreenshot)
{
    if (!in_xvfb_child()) GTEST_SKIP() << "runs under Xvfb only";
    const scratch_folder scratch("record");
    const std::string& dir = scratch.path;
    const fs::path before = fs::current_path();
    fs::current_path(dir);
    platform_config config;
    // The key closes the window after the run.
    config.keys = parse_key_script("3:space");
    config.record_video = "v.y4m";
    config.record_audio = "a.wav";
    config.record_width = 32;
    config.record_height = 20;
    std::string name = "velmarik";
    char* argv[] = {name.data(), nullptr};
    ::testing::internal::CaptureStdout();
    const int status = platform_run(
        config,
        [](int, char**) {
            static int16_t next = 0;
            sound_set_source(
                [](int16_t* out, int frames, void*) {
                    for (int i = 0; i < 2 * frames; ++i) out[i] = next++;
                },
                nullptr);
            vga_set_mode(0x13);
            for (int f = 0; f < 35; ++f) {
                vga_memory()[f] = 15;
                end_of_frame("window", f, f);
            }
            // F12 as the window gets it from the desktop.
            SDL_Event e{};
            e.type = SDL_KEYDOWN;
            e.key.keysym.scancode = SDL_SCANCODE_F12;
            e.key.keysym.sym = SDLK_F12;
            SDL_PushEvent(&e);
            wait_seconds(1);
            f12_delivered = kbhit();
            sound_set_source(nullptr, nullptr);
            return 0;
        },
        1, argv);
    ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(status, 0);
    EXPECT_FALSE(f12_delivered);
    int w = 0, h = 0;
    EXPECT_FALSE(read_png("velmarik-0001.png", w, h).empty());
    EXPECT_EQ(w, 320);
    EXPECT_FALSE(read_png("velmarik-0001-view.png", w, h).empty());
    EXPECT_EQ(h, 480);
    // About 1.5 s of real time, sound and video of the same length.
    const double frames = static_cast<double>(parse_y4m(read_file("v.y4m")).frames.size());
    const double samples = static_cast<double>((fs::file_size("a.wav") - WAV_HEADER_BYTES) / 4);
    EXPECT_GT(frames, 90);
    EXPECT_LE(std::abs(frames * REFRESH_SECONDS - samples / 48000), REFRESH_SECONDS);
    // The sound was rendered along the clock: the source's samples are there.
    const std::string wav = read_file("a.wav");
    EXPECT_NE(wav.substr(WAV_HEADER_BYTES, 400), std::string(400, '\0'));
    fs::current_path(before);
}

}  // namespace
