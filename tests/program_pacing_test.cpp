// Whole passes of the program at every pacing, each a child with a time
// limit: every combination of --clock and --fps ends its pass by itself, and
// the credits last as long in demo time at every rate. The credits end when
// their page timer, which runs on the clock, reaches 99 seconds; unpaced on
// the virtual clock, or paced at a rate that does not divide a second into
// whole nanoseconds, the clock once stood still there and the run never
// ended. The real-clock passes take minutes each, so one test runs the four
// side by side (label "slow"); the virtual passes at the highest rate, ten
// million frames of credits, are slow too.
#include <gtest/gtest.h>

#include <future>
#include <ostream>
#include <string>
#include <vector>

#include "support/display_refresh.h"
#include "support/files.h"
#include "support/headless_run.h"
#include "support/program_run.h"
#include "support/scratch_folder.h"
#include "support/statistics.h"

namespace {

struct pacing {
    const char* clock;
    const char* fps;
    const char* start;  // 1 the whole demo; 8 the cards and credits, about two minutes in real time
};

void PrintTo(const pacing& p, std::ostream* os) { *os << p.clock << " clock, --fps " << p.fps; }

struct pass {
    program_result run;
    std::string frame_log;
};

// With `log`, the frame log too (unpaced on the real clock, the credits
// alone would write millions of lines).
pass play(const pacing& p, int time_limit_s, bool log)
{
    const scratch_folder scratch("pacing");
    program_call call;
    call.args = headless_run({"--fps", p.fps}, {.clock = p.clock});
    if (log) call.args.insert(call.args.end(), {"--frame-log", scratch / "frames"});
    call.args.push_back(p.start);
    call.time_limit_s = time_limit_s;
    pass result{run_program(call), ""};
    if (log) result.frame_log = read_file(scratch / "frames");
    return result;
}

class PassEnds : public ::testing::TestWithParam<pacing> {};

void expect_ended_with_the_statistics(const pass& p)
{
    ASSERT_EQ(p.run.status, 0) << p.run.err;
    const statistics_report stats = read_statistics(p.run.out);
    EXPECT_GT(stats.frames, 0) << p.run.out;
    EXPECT_GT(stats.demo_seconds, 0) << p.run.out;
}

TEST_P(PassEnds, ByItselfWithTheStatistics) { expect_ended_with_the_statistics(play(GetParam(), 120, false)); }

std::string case_name(const ::testing::TestParamInfo<pacing>& info) { return std::string("Fps") + info.param.fps; }

// Rates that divide a second and rates that do not, and the highest, at
// which the credits alone are ten million frames: a whole pass adds only
// parts of a fixed number of frames, so it runs the credits (START 8) alone.
const char* const VIRTUAL_RATES[] = {"0",  "1",  "2",  "10", "20", "30",  "35",
                                     "50", "60", "69", "70", "71", "140", "1000"};
constexpr const char* HIGHEST_RATE = "100000";

std::vector<pacing> virtual_pacings(const char* start)
{
    std::vector<pacing> pacings;
    for (const char* fps : VIRTUAL_RATES) pacings.push_back({"virtual", fps, start});
    if (std::string(start) == "8") pacings.push_back({"virtual", HIGHEST_RATE, start});
    return pacings;
}

INSTANTIATE_TEST_SUITE_P(VirtualClock, PassEnds, ::testing::ValuesIn(virtual_pacings("1")), case_name);

// The credits last as long in demo time at every rate: their text 99
// seconds of the page timer, then 64 frames of fading, so that a low rate
// makes only the fade longer. The statistics' animation time of START 8 is
// theirs alone.
class CreditsLast : public ::testing::TestWithParam<pacing> {};

TEST_P(CreditsLast, TheirTextAndTheirFadeAtEveryRate)
{
    // Ten million frames take a while under the sanitizers.
    const pass p = play(GetParam(), GetParam().fps == std::string(HIGHEST_RATE) ? 500 : 120, false);
    ASSERT_EQ(p.run.status, 0) << p.run.err;
    const int fps = std::stoi(GetParam().fps);
    const double frames_per_second = fps == 0 || fps == 70 ? REFRESHES_PER_SECOND : fps;
    // Whole seconds, and a frame's slot either way.
    EXPECT_NEAR(read_statistics(p.run.out).animation_seconds, 99 + 64 / frames_per_second, 1 + 1 / frames_per_second)
        << p.run.out;
}

INSTANTIATE_TEST_SUITE_P(VirtualClock, CreditsLast, ::testing::ValuesIn(virtual_pacings("8")), case_name);

// The four run at once: their length is the clock's, whatever they share.
TEST(RealClock, EveryPassEndsByItselfWithTheStatistics)
{
    const pacing pacings[] = {{"real", "0", "8"}, {"real", "1", "8"}, {"real", "70", "8"}, {"real", "1000", "8"}};
    std::vector<std::future<pass>> passes;
    for (const pacing& p : pacings) passes.push_back(std::async(std::launch::async, play, p, 420, false));
    for (size_t i = 0; i < passes.size(); ++i) {
        SCOPED_TRACE(::testing::PrintToString(pacings[i]));
        expect_ended_with_the_statistics(passes[i].get());
    }
}

// Drawing takes no time on the virtual clock, so unpaced there is one frame
// a refresh: the default's frames and screens.
TEST(Pacing, Fps0OnTheVirtualClockPlaysTheDefaultPass)
{
    const pass unpaced = play({"virtual", "0", "1"}, 120, true);
    const pass paced = play({"virtual", "70", "1"}, 120, true);
    ASSERT_EQ(unpaced.run.status, 0) << unpaced.run.err;
    EXPECT_FALSE(paced.frame_log.empty());
    EXPECT_EQ(unpaced.frame_log, paced.frame_log);
    EXPECT_EQ(unpaced.run.out, paced.run.out);
}

}  // namespace
