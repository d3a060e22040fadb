// A seek in the window, under a virtual X server: the stretch before the
// seek's instant runs unseen, then the window goes on in real time from the
// frame the headless seek shows first, with the music where an unbroken run
// has it, sample for sample, in the recording and from the sound device (SDL's
// disk driver, which writes what it plays to a file); the title says where
// the show stands. Skipped where Xvfb is missing.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <regex>
#include <string>
#include <vector>

#include "platform/pc/clock.h"
#include "platform/pc/pacing.h"
#include "platform/pc/show.h"
#include "platform/pc/vga.h"
#include "platform/platform.h"
#include "platform/window/sdl_picture_shown.h"

#include "support/files.h"
#include "support/headless_run.h"
#include "support/program_run.h"
#include "support/scratch_folder.h"
#include "support/wav.h"
#include "support/xvfb.h"

namespace {

TEST(SeekInAWindow, RunsUnderXvfb)
{
    if (in_xvfb_child()) GTEST_SKIP();
    if (!xvfb_installed()) GTEST_SKIP() << "Xvfb is not installed";
    expect_passing_under_xvfb("SeekInAWindowChild.*", 2, {"SDL_AUDIODRIVER=dummy"}, 120);
}

// The first frame-log line and the sound of a seek into the flying carpet
// that ends 1.5 s later.
struct seek_outputs {
    int status;
    std::string first_frame;
    wav_file wav;
    std::chrono::steady_clock::duration took;
};

seek_outputs seek_into_the_carpet(const std::vector<std::string>& how, const std::vector<std::string>& env = {},
                                  bool recorded = true)
{
    const scratch_folder scratch("window-seek");
    std::vector<std::string> args = {"--seed", "1",    "--data", VELMARIK_TEST_DATA_DIR, "--from",
                                     "50",     "--to", "51.5",   "--frame-log",          scratch / "f.txt"};
    if (recorded) args.insert(args.end(), {"--record-audio", scratch / "a.wav"});
    args.insert(args.end(), how.begin(), how.end());
    program_call call;
    call.args = args;
    call.env = env;
    call.time_limit_s = 60;
    const auto before = std::chrono::steady_clock::now();
    const program_result run = run_program(call);
    const auto took = std::chrono::steady_clock::now() - before;
    expect_no_sanitizer_report(run.err);
    const std::string frames = read_file(scratch / "f.txt");
    return {run.status, frames.substr(0, frames.find('\n')), parse_wav(read_file(scratch / "a.wav")), took};
}

TEST(SeekInAWindowChild, GoesOnInRealTimeFromTheHeadlessSeeksFrameAndSound)
{
    if (!in_xvfb_child()) GTEST_SKIP() << "runs under Xvfb only";
    const seek_outputs headless = seek_into_the_carpet({"--headless", "--clock", "virtual"});
    // The last screen stays until a key: one scripted at the clip's end.
    const seek_outputs window = seek_into_the_carpet({"--keys", "51.5:space"});
    ASSERT_EQ(headless.status, 0);
    ASSERT_EQ(window.status, 0);
    EXPECT_EQ(headless.first_frame.rfind("flying_carpet ", 0), 0u) << headless.first_frame;
    EXPECT_EQ(window.first_frame, headless.first_frame);
    EXPECT_GE(window.took, std::chrono::milliseconds(1400)) << "the 1.5 s after the seek take their time";
    ASSERT_EQ(window.wav.problem, "");
    EXPECT_EQ(window.wav.samples.size(),
              2 * static_cast<size_t>(samples_until(51500000000) - samples_until(50000000000)));
    EXPECT_TRUE(window.wav.samples == headless.wav.samples) << "the music from the seek's instant on";

    // Unrecorded, the device plays the music from the seek's instant on
    // too: the first sound it plays is the music there. (Where it falls
    // behind the clock by more than it may, it skips ahead, so only the
    // stretch is asked for, not its place.)
    const scratch_folder scratch("window-seek-device");
    const seek_outputs heard = seek_into_the_carpet(
        {"--keys", "51.5:space"}, {"SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILE=" + scratch / "d.raw"}, false);
    ASSERT_EQ(heard.status, 0);
    const std::string played = read_file(scratch / "d.raw");
    const size_t first_sound = played.find_first_not_of('\0') / 4 * 4;
    ASSERT_LT(first_sound + 4 * 2048, played.size()) << "the device played too little sound";
    const std::string music(reinterpret_cast<const char*>(headless.wav.samples.data()),
                            2 * headless.wav.samples.size());
    const size_t at = music.find(played.substr(first_sound, 4 * 2048));
    EXPECT_TRUE(at != std::string::npos && at % 4 == 0)
        << "the device's first sound is not the music after the seek's instant";
}

// The titles the program saw: while a part's frames came, then after them.
std::string title_in_part;
std::string title_between_parts;

// Seeked an hour in, the title counts hours too; it names the part while its
// frames come and only the time once they stop.
TEST(SeekInAWindowChild, TheTitleSaysWhereTheShowStands)
{
    if (!in_xvfb_child()) GTEST_SKIP() << "runs under Xvfb only";
    platform_config config;
    config.from_ns = 3723000000000;
    std::string name = "velmarik";
    char* argv[] = {name.data(), nullptr};
    title_in_part.clear();
    title_between_parts.clear();
    const int status = platform_run(
        config,
        [](int, char**) {
            vga_set_mode(0x13);
            show_begins({0, 0});
            // The title changes at most once a second; each wait below gives
            // it ten.
            const int64_t give_up = clock_now_ns() + 3733000000000;
            for (int f = 0; window_title().find("carpet") == std::string::npos && clock_now_ns() < give_up; ++f)
                end_of_frame("flying_carpet", f, f + 1);
            title_in_part = window_title();
            for (int s = 0; s < 10 && window_title().find("carpet") != std::string::npos; ++s) wait_seconds(1);
            title_between_parts = window_title();
            // Ended from outside, the window does not wait for a key.
            std::raise(SIGTERM);
            wait_seconds(1);
            return 0;
        },
        1, argv);
    EXPECT_EQ(status, 130);
    EXPECT_TRUE(std::regex_match(title_in_part, std::regex("Velmarik - 1:02:(0[3-9]|1[0-3]) flying carpet")))
        << title_in_part;
    EXPECT_TRUE(std::regex_match(title_between_parts, std::regex("Velmarik - 1:02:[0-2][0-9]"))) << title_between_parts;
}

}  // namespace
