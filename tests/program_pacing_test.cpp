// Whole passes of the program at every pacing, each a child with a time
// limit: every combination of --clock and --fps ends its pass by itself. The
// credits end when their page timer, which runs on the clock, reaches 99
// seconds; unpaced on the virtual clock, the clock once stood still there and
// the run never ended. The real-clock passes take minutes each, so one test
// runs the four side by side (label "slow").
#include <gtest/gtest.h>

#include <future>
#include <ostream>
#include <string>
#include <vector>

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

INSTANTIATE_TEST_SUITE_P(VirtualClock, PassEnds,
                         ::testing::Values(pacing{"virtual", "0", "1"}, pacing{"virtual", "1", "1"},
                                           pacing{"virtual", "70", "1"}, pacing{"virtual", "1000", "1"}),
                         case_name);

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
