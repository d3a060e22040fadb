// Whole headless runs of the demo on the virtual clock: which animated parts
// a pass runs for each start number, and the text a run ends with.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "support/scratch_folder.h"

namespace {

struct run_result {
    int status = -1;
    std::string output;               // the host's standard output
    std::vector<std::string> parts;   // the timed parts in the order they ran
    int credits_runs = 0;             // how often the credits started
};

std::string read_file(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Runs the demo with the key script and, when given, the start number.
run_result run_demo(const std::string& keys, const std::string& start)
{
    const scratch_folder scratch("pass");
    const std::string log = scratch / "frames";
    const std::string out = scratch / "out";
    std::string command = std::string("'") + VELMARIK_BINARY + "' --headless --clock virtual --seed 1 --data '" +
                          VELMARIK_TEST_DATA_DIR + "' --keys '" + keys + "' --frame-log '" + log + "'";
    if (!start.empty()) command += " '" + start + "'";
    command += " >'" + out + "' 2>/dev/null";

    run_result result;
    const int raw = std::system(command.c_str());
    result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    result.output = read_file(out);
    std::istringstream lines(read_file(log));
    for (std::string line; std::getline(lines, line);) {
        const std::string part = line.substr(0, line.find(' '));
        if (line.rfind("credits 0 ", 0) == 0) ++result.credits_runs;
        if (result.parts.empty() || result.parts.back() != part) result.parts.push_back(part);
    }
    return result;
}

const std::vector<std::string> every_part = {"space_trip", "flying_carpet", "z_tunnel",     "vector_balls",
                                             "vball_tarnex", "light_cube",  "wire_cube",    "wire_pyramid",
                                             "credits"};

std::vector<std::string> from(const std::string& first)
{
    std::vector<std::string> parts = every_part;
    while (parts.front() != first) parts.erase(parts.begin());
    return parts;
}

TEST(DriverPass, TheStartNumberSkipsTheAnimatedPartsBeforeIt)
{
    struct gate {
        const char* start;
        std::vector<std::string> parts;
    };
    const gate gates[] = {{"", every_part},
                          {"0", every_part},
                          {"1", every_part},
                          {"abc", every_part},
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
long demo_seconds(const std::string& output)
{
    std::smatch match;
    const std::regex line("Total demo run time:  (?:([0-9]+) minutes, )?([0-9]+) seconds");
    if (!std::regex_search(output, match, line)) return -1;
    return (match[1].matched ? 60 * std::stol(match[1]) : 0) + std::stol(match[2]);
}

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
