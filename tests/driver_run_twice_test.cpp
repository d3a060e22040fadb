// The program run again in the same process, as a seek runs it, plays what a
// fresh process plays: its frames, its sound and its screens, also after a
// run that was cut short in the middle of a part with the music playing.
#include <gtest/gtest.h>

#include <string>

#include "driver/3dcube.h"
#include "platform/platform.h"
#include "support/files.h"
#include "support/scratch_folder.h"
#include "support/test_machine.h"

namespace {

struct run_outputs {
    int status;
    std::string screen;
    std::string frames;
    std::string sound;
};

// A whole pass with the music (or, with `to_ns`, up to that show time), seed 1.
run_outputs play(const scratch_folder& scratch, std::optional<int64_t> to_ns = std::nullopt)
{
    platform_config config = test_machine_config("", VELMARIK_TEST_DATA_DIR);
    config.has_seed = true;
    config.seed = 1;
    config.music = 4;
    config.loop = false;
    config.to_ns = to_ns;
    config.frame_log = scratch / "frames.txt";
    config.record_audio = scratch / "sound.wav";
    const run_result run = run_captured(config, demo_main);
    return {run.status, run.out, read_file(scratch / "frames.txt"), read_file(scratch / "sound.wav")};
}

TEST(DriverRunTwice, AnotherRunInTheSameProcessPlaysAsTheFirst)
{
    const scratch_folder scratch("run-twice");
    const run_outputs first = play(scratch);
    ASSERT_EQ(first.status, 0);
    // Cut short in the credits (music, page timer, moving balls) and in the
    // vector balls (the motion cube, the depth sort, the picture slot).
    for (const int64_t to_s : {230, 120}) {
        SCOPED_TRACE(to_s);
        ASSERT_EQ(play(scratch, to_s * 1000000000).status, 0);
        const run_outputs again = play(scratch);
        EXPECT_EQ(again.status, 0);
        EXPECT_EQ(again.screen, first.screen);
        EXPECT_TRUE(again.frames == first.frames) << "the frames differ";
        EXPECT_TRUE(again.sound == first.sound) << "the sound differs";
    }
}

}  // namespace
