// The setup screen's answers given beforehand (--music, --loop, and --from's
// defaults) are the keys' answers: the same choices handed back, the music
// player set up alike, so that it plays the same sound after them; and the
// program then shows neither the greeting nor the setup screen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "driver/3dcube.h"
#include "modplayer/modplayer.h"
#include "platform/pc/clock.h"
#include "platform/pc/show.h"
#include "platform/platform.h"
#include "support/files.h"
#include "support/headless_run.h"
#include "support/program_run.h"
#include "support/scratch_folder.h"
#include "support/test_machine.h"

namespace {

// What the setup handed back, for the captureless entries.
struct setup_choices {
    int16_t music = -1, rate = -1, device = -1, loop = -1;
    bool operator==(const setup_choices&) const = default;
};
setup_choices handed_back;

// A second of the first module on what the setup chose.
void play_after_setup()
{
    if (handed_back.music == 1) {
        int16_t status = 0;
        modsetup("VELMARIK.06", 4, 0, handed_back.rate, handed_back.device, &status);
    }
    wait_seconds(1);
    modstop();
}

int keys_entry(int, char**)
{
    get_setup_info(&handed_back.music, &handed_back.rate, &handed_back.device, &handed_back.loop);
    play_after_setup();
    return 0;
}

int answers_entry(int, char**)
{
    take_setup_answers(given_setup_answers().value(), &handed_back.music, &handed_back.rate, &handed_back.device,
                       &handed_back.loop);
    play_after_setup();
    return 0;
}

struct setup_run {
    setup_choices choices;
    std::string sound;
};

setup_run run_setup(platform_config config, dos_entry entry)
{
    const scratch_folder scratch("answers");
    config.record_audio = scratch / "a.wav";
    handed_back = {};
    const run_result run = run_captured(config, entry);
    EXPECT_EQ(run.status, 0) << run.err;
    driver_reset_for_tests();
    return {handed_back, read_file(scratch / "a.wav")};
}

TEST(SetupAnswers, AreTheKeysAnswers)
{
    const char* const names[] = {"off", "speaker", "low", "normal", "high"};
    for (int16_t selection = 0; selection < 5; ++selection) {
        for (const bool loop : {false, true}) {
            std::string keys;
            for (int i = 0; i < selection; ++i) keys += "0:space ";
            keys += loop ? "0:enter 0:y" : "0:enter 0:n";
            const setup_run by_keys = run_setup(test_machine_config(keys, VELMARIK_TEST_DATA_DIR), keys_entry);

            platform_config config = test_machine_config("", VELMARIK_TEST_DATA_DIR);
            config.music = selection;
            config.loop = loop;
            const setup_run answered = run_setup(config, answers_entry);
            EXPECT_TRUE(answered.choices == by_keys.choices) << names[selection] << (loop ? " looping" : "");
            EXPECT_EQ(answered.choices.loop, loop ? 1 : 0);
            EXPECT_FALSE(answered.sound.empty());
            EXPECT_TRUE(answered.sound == by_keys.sound) << names[selection] << ": the music player set up alike";
        }
    }
}

// Unanswered, the music is the best Sound Blaster's and the demo plays once;
// with no answers at all the viewer answers.
TEST(SetupAnswers, UnansweredOnesAndNone)
{
    platform_config config = test_machine_config();
    config.from_ns = 0;
    platform_reset_for_tests(config);
    ASSERT_TRUE(given_setup_answers());
    EXPECT_EQ(given_setup_answers()->selection, 4);
    EXPECT_EQ(given_setup_answers()->loop_answer, 0);

    config = test_machine_config();
    config.loop = true;
    platform_reset_for_tests(config);
    EXPECT_EQ(given_setup_answers()->selection, 4);
    EXPECT_EQ(given_setup_answers()->loop_answer, 1);

    config = test_machine_config();
    config.music = 0;
    platform_reset_for_tests(config);
    EXPECT_EQ(given_setup_answers()->selection, 0);
    EXPECT_EQ(given_setup_answers()->loop_answer, 0);

    config = test_machine_config();
    config.to_ns = 5000000000;
    platform_reset_for_tests(config);
    EXPECT_FALSE(given_setup_answers()) << "a clip's end alone leaves the setup screen to the viewer";
}

// Either answer skips the greeting and the setup screen: the text log's first
// screen is graphics, at the run's start.
TEST(SetupAnswers, SkipTheGreetingAndTheSetupScreen)
{
    for (const std::vector<std::string>& answers :
         {std::vector<std::string>{"--music", "low"}, std::vector<std::string>{"--loop", "no"}}) {
        const scratch_folder scratch("answers-run");
        std::vector<std::string> extra = answers;
        extra.insert(extra.end(), {"--text-log", scratch / "t.txt", "8"});
        program_call call;
        call.args = headless_run(extra, {.keys = ""});
        const program_result run = run_program(call);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(read_file(scratch / "t.txt").rfind("graphics 0.000000000\n", 0), 0u) << answers[0];
    }
}

}  // namespace
