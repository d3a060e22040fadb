// A seek in the window, under a virtual X server: the stretch before the
// seek's instant runs unseen, then the window goes on in real time from the
// frame the headless seek shows first, with the music where an unbroken run
// has it, sample for sample. Skipped where Xvfb is missing.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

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
    expect_passing_under_xvfb("SeekInAWindowChild.*", 1, {"SDL_AUDIODRIVER=dummy"}, 120);
}

// The first frame-log line and the sound of a seek into the flying carpet
// that ends 1.5 s later.
struct seek_outputs {
    int status;
    std::string first_frame;
    wav_file wav;
    std::chrono::steady_clock::duration took;
};

seek_outputs seek_into_the_carpet(const std::vector<std::string>& how)
{
    const scratch_folder scratch("window-seek");
    std::vector<std::string> args = {
        "--seed", "1",    "--data",      VELMARIK_TEST_DATA_DIR, "--from",         "50",
        "--to",   "51.5", "--frame-log", scratch / "f.txt",      "--record-audio", scratch / "a.wav"};
    args.insert(args.end(), how.begin(), how.end());
    program_call call;
    call.args = args;
    call.time_limit_s = 60;
    const auto before = std::chrono::steady_clock::now();
    const program_result run = run_program(call);
    const auto took = std::chrono::steady_clock::now() - before;
    EXPECT_EQ(run.err, "");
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
}

}  // namespace
