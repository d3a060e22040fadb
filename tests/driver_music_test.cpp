// The demo itself, headless on the virtual clock with music chosen on the
// setup screen, its sound recorded: the recording lasts as long as the run,
// is silent until the music starts and then never falls silent.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "support/files.h"
#include "support/headless_run.h"
#include "support/program_run.h"
#include "support/scratch_folder.h"
#include "support/statistics.h"
#include "support/wav.h"

namespace {

// Start number 8: the intro cards and opening pictures with the first
// module, then the music credit card, the credits and the advertisement card
// with the second. The setup keys choose the Sound Blaster at 7000 Hz; the
// last of them comes at 5 s, after which the graphics start at once.
TEST(MusicDemoRun, RecordingLastsTheRunAndCarriesTheMusic)
{
    const scratch_folder scratch("music");
    program_call call;
    call.args = headless_run({"--record-audio", scratch / "demo.wav", "8"},
                             {.keys = "4.5:space 4.6:space 4.7:space 4.8:enter 5:n"});
    const std::string out = run_program(call).out;
    const long demo_seconds = read_statistics(out).demo_seconds;
    ASSERT_GE(demo_seconds, 0) << out;

    const wav_file wav = parse_wav(read_file(scratch / "demo.wav"));
    ASSERT_EQ(wav.problem, "");
    ASSERT_GT(wav.data_bytes, 0u);
    const std::vector<int16_t>& samples = wav.samples;
    const double seconds = double(samples.size()) / 2.0 / 48000.0;

    // The demo time counts whole seconds from the switch to graphics.
    EXPECT_GE(seconds, 5.0 + demo_seconds);
    EXPECT_LT(seconds, 5.0 + demo_seconds + 1.5);

    auto second_rms = [&](int sec) {
        double sum = 0.0;
        for (size_t i = size_t(sec) * 96000; i < size_t(sec + 1) * 96000; ++i) sum += double(samples[i]) * samples[i];
        return std::sqrt(sum / 96000.0);
    };
    for (int sec = 0; sec < 5; ++sec) EXPECT_EQ(second_rms(sec), 0.0) << "second " << sec;
    int first_music = -1;
    for (int sec = 5; sec + 1 < int(seconds); ++sec) {
        const double r = second_rms(sec);
        if (first_music < 0 && r > 0.0) first_music = sec;
        if (first_music >= 0) {
            EXPECT_GT(r, 300.0) << "second " << sec;
        }
    }
    // Three intro cards of 2 s each, with their fades, come first.
    EXPECT_GE(first_music, 5 + 6);
    EXPECT_LE(first_music, 5 + 20);
}

}  // namespace
