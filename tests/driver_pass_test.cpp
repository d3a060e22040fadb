// Whole headless runs of the demo on the virtual clock: which animated parts
// a pass runs for each start number, and the text a run ends with.
#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "support/files.h"
#include "support/frame_log.h"
#include "support/headless_run.h"
#include "support/program_run.h"
#include "support/scratch_folder.h"
#include "support/statistics.h"

namespace {

struct run_result {
    int status = -1;
    std::string output;              // the host's standard output
    std::vector<std::string> parts;  // the timed parts in the order they ran
    int credits_runs = 0;            // how often the credits started
};

// Runs the demo with the key script and, when given, the start number.
run_result run_demo(const std::string& keys, const std::string& start)
{
    const scratch_folder scratch("pass");
    program_call call;
    call.args = headless_run({"--frame-log", scratch / "frames"}, {.keys = keys});
    if (!start.empty()) call.args.push_back(start);
    const program_result r = run_program(call);

    run_result result;
    result.status = r.status;
    result.output = r.out;
    const std::string log = read_file(scratch / "frames");
    result.parts = parts_in_frame_log(log);
    std::istringstream lines(log);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("credits 0 ", 0) == 0) ++result.credits_runs;
    return result;
}

std::vector<std::string> from(const std::string& first)
{
    std::vector<std::string> parts = PASS_PARTS;
    while (parts.front() != first) parts.erase(parts.begin());
    return parts;
}

TEST(DriverPass, TheStartNumberSkipsTheAnimatedPartsBeforeIt)
{
    struct gate {
        const char* start;
        std::vector<std::string> parts;
    };
    const gate gates[] = {{"", PASS_PARTS},
                          {"0", PASS_PARTS},
                          {"1", PASS_PARTS},
                          {"abc", PASS_PARTS},
                          {"2", from("flying_carpet")},
                          {"4", from("light_cube")},
                          {"5", from("light_cube")},
                          {"8", from("credits")}};
    for (const gate& g : gates) {
        const run_result run = run_demo("5:enter 6:n", g.start);
        EXPECT_EQ(0, run.status) << "start \"" << g.start << '"';
        EXPECT_EQ(g.parts, run.parts) << "start \"" << g.start << '"';
    }
}

// The statistics and the end screen are the last text on the screen.
TEST(DriverPass, ARunEndsWithTheStatisticsAndTheEndScreen)
{
    const run_result run = run_demo("5:enter 6:n", "8");
    ASSERT_EQ(0, run.status);
    const std::regex report(
        "Some 3D Corvane Engine statistics for your machine:\n"
        "\n"
        "Total animation run time:  (?:([0-9]+) minutes, )?([0-9]+) seconds\n"
        "            # frames run:  ([0-9]+) frames\n"
        "              Frames/sec:  ([0-9]+) fps\n"
        "     Total demo run time:  (?:([0-9]+) minutes, )?([0-9]+) seconds\n"
        "\n"
        "If you send us a comment about the demo, include these stats!\n"
        "Thank you for viewing Velmarik.\n"
        "\n"
        "Official Tarnex Distribution Sites:\n"
        "    The Midnight Forge BBS   \\(312\\) 555-0142  \\[Chicago, IL\\]\n"
        "    Crystal Lattice BBS      \\(503\\) 555-0187  \\[Portland, OR\\]\n"
        "    Northern Relay BBS       \\(612\\) 555-0119  \\[Minneapolis, MN\\]\n"
        "\n"
        "You can write to us at:\n"
        "    Tarnex Group\n"
        "    2217 Quarry Hill Road\n"
        "    Harlow Springs, OH 45999\n"
        "\n"
        "See ya in the future, probably in a world we create!\n"
        "$");
    std::smatch match;
    ASSERT_TRUE(std::regex_search(run.output, match, report)) << run.output;
    auto seconds = [&](int minutes) {
        return (match[minutes].matched ? 60 * std::stol(match[minutes]) : 0) + std::stol(match[minutes + 1]);
    };
    const long animation = seconds(1);
    const long frames = std::stol(match[3]);
    const long demo = seconds(5);
    EXPECT_GT(animation, 0);
    EXPECT_EQ(frames / animation, std::stol(match[4]));
    EXPECT_GT(demo, animation);
    EXPECT_EQ(std::vector<std::string>{"credits"}, run.parts);
}

// The demo seconds of the statistics on the screen a run ended with.
long demo_seconds(const std::string& output) { return read_statistics(output).demo_seconds; }

// Looping stops only at an Esc waiting at the end of a pass: one pressed
// during the opening pictures is eaten by the abort check that follows them.
TEST(DriverPass, LoopingStopsAtAnEscWaitingAtTheEndOfAPass)
{
    const run_result once = run_demo("5:enter 6:n", "8");
    const long pass = demo_seconds(once.output);
    ASSERT_GT(pass, 0) << once.output;

    std::string keys = "5:enter 6:y 7:esc";
    for (long t = 6 + pass + 1; t <= 6 + 3 * pass; ++t) keys += " " + std::to_string(t) + ":esc";
    const run_result looped = run_demo(keys, "8");
    EXPECT_EQ(0, looped.status);
    EXPECT_EQ(2, looped.credits_runs);
    EXPECT_GT(demo_seconds(looped.output), pass);
}

TEST(DriverPass, AltEscDuringTheOpeningPicturesAbortsAfterThem)
{
    const run_result run = run_demo("5:enter 6:n 8:alt+esc", "");
    EXPECT_EQ(255, run.status);
    EXPECT_TRUE(run.parts.empty());
    EXPECT_NE(std::string::npos,
              run.output.find("          You have to let the whole demo run to get the stats report!\n"
                              "             By pressing Alt+Esc, you have aborted the demo early.\n"
                              "\n\nOfficial Tarnex Distribution Sites:\n"))
        << run.output;
    EXPECT_EQ(std::string::npos, run.output.find("statistics"));
}

// With music chosen the pass also shows the music credit card.
TEST(DriverPass, APassWithMusicRunsToTheEnd)
{
    const run_result silent = run_demo("5:enter 6:n", "8");
    const run_result music = run_demo("5:space 5.5:enter 6:n", "8");
    EXPECT_EQ(0, music.status);
    EXPECT_EQ(std::vector<std::string>{"credits"}, music.parts);
    EXPECT_GT(demo_seconds(music.output), demo_seconds(silent.output));
}

}  // namespace
