// The window backend under a virtual X server: the test re-runs this
// executable under Xvfb, where the child tests run small programs in a real
// window. Skipped where Xvfb is missing.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <string>

#include "platform/pc/clock.h"
#include "platform/pc/keyboard.h"
#include "platform/pc/pacing.h"
#include "platform/pc/sound.h"
#include "platform/pc/textcon.h"
#include "platform/pc/vga.h"
#include "platform/platform.h"
#include "platform/window/sdl_picture_shown.h"
#include "support/program_run.h"
#include "support/xvfb.h"

namespace {

// The child runs with the dummy sound driver; under the sanitizers, what
// D-Bus keeps past exit is suppressed (tests/lsan.supp), and any leak of
// ours fails it.
TEST(Window, RunsAProgramInAWindowUnderXvfb)
{
    if (in_xvfb_child()) GTEST_SKIP();
    if (!xvfb_installed()) GTEST_SKIP() << "Xvfb is not installed";
    expect_passing_under_xvfb("WindowChild.*", 3, {"SDL_AUDIODRIVER=dummy"}, 60);
}

// Pictures the window had presented when the program looked.
uint64_t pictures_seen = 0;
// Whether a sound device (the dummy one) was open.
bool sound_seen = false;

TEST(WindowChild, ShowsTheProgramTakesScriptedKeysAndEnds)
{
    if (!in_xvfb_child()) GTEST_SKIP() << "runs under Xvfb only";
    platform_config config;
    config.keys = parse_key_script("0.5:a 1.5:b 2.5:space");
    std::string name = "velmarik";
    char* argv[] = {name.data(), nullptr};
    ::testing::internal::CaptureStdout();
    const int status = platform_run(
        config,
        [](int, char**) {
            con_printf("in a window\n");
            if (getch() != 'a') return 10;
            vga_set_mode(0x13);
            for (int f = 0; !kbhit(); ++f) {
                vga_memory()[f % 64000] = static_cast<uint8_t>(f);
                end_of_frame("window", f, f + 1);
            }
            pictures_seen = window_pictures_presented();
            sound_seen = sound_available();
            if (getch() != 'b') return 11;
            vga_set_mode(0x03);
            con_printf("done\n");
            return 0;
        },
        1, argv);
    const std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(status, 0);
    EXPECT_EQ(out, "done\n");
    EXPECT_GT(pictures_seen, 10u);
    EXPECT_TRUE(sound_seen);
}

// The window cannot show the page's status line; standard error says when
// an Alt+Esc of the pass was dropped unread, and only then. The last key
// closes the window, which stays on the last screen until one.
TEST(WindowChild, AltEscDroppedAtAPartsStartIsSaidOnStandardError)
{
    if (!in_xvfb_child()) GTEST_SKIP() << "runs under Xvfb only";
    platform_config config;
    config.keys = parse_key_script("0.5:alt+esc 1.5:alt+esc 2.5:alt+esc 3:space");
    std::string name = "velmarik";
    char* argv[] = {name.data(), nullptr};
    ::testing::internal::CaptureStderr();
    const int status = platform_run(
        config,
        [](int, char**) {
            wait_seconds(1);
            discard_waiting_keys();  // on the text screen: not the pass
            vga_set_mode(0x13);
            wait_seconds(1);
            discard_waiting_keys();  // as a part's start does
            if (getch() != 0 || getch() != 1) return 10;
            vga_set_mode(0x03);
            return 0;
        },
        1, argv);
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(status, 0);
    EXPECT_EQ(err, "velmarik: Alt+Esc came during a card; press it again during the part\n");
}

TEST(WindowChild, InterruptEndsTheRunWithStatus130)
{
    if (!in_xvfb_child()) GTEST_SKIP() << "runs under Xvfb only";
    platform_config config;
    std::string name = "velmarik";
    char* argv[] = {name.data(), nullptr};
    ::testing::internal::CaptureStdout();
    const int status = platform_run(
        config,
        [](int, char**) {
            con_printf("running\n");
            vga_set_mode(0x13);
            const uint32_t start = bios_ticks();
            for (int f = 0;; ++f) {
                if (bios_ticks() - start == 18) std::raise(SIGTERM);  // as Ctrl+C or the close button
                if (kbhit()) return 1;
                end_of_frame("forever", f, f);
            }
        },
        1, argv);
    const std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(status, 130);
    EXPECT_EQ(out, "");  // the screen was in graphics mode
}

TEST(Window, WithoutADisplayItSaysSoAndSuggestsHeadless)
{
    if (in_xvfb_child()) GTEST_SKIP();
    program_call call;
    call.env = {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"};
    const program_result r = run_program(call);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_NE(r.err.find("--headless"), std::string::npos) << r.err;
}

}  // namespace
