// The pass's show times that the page's timeline gets (tools/page_options):
// every timed part in the pass's order, and a seek to a part's start,
// rounded down to the millisecond as the page has it, lands on that part's
// first frame, with the music and without; the end and the loop's period
// are where the end screen and the second pass come.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "driver/3dcube.h"
#include "platform/pass_times.h"
#include "support/files.h"
#include "support/frame_log.h"
#include "support/scratch_folder.h"
#include "support/test_machine.h"

namespace {

constexpr int64_t NS_PER_MS = 1000000;

// The first frame-log line of a seek to `show_ms` (loop as asked).
std::string first_frame_from(int16_t music, bool loop, int64_t show_ms)
{
    const scratch_folder scratch("pass-times");
    platform_config config = test_machine_config("", VELMARIK_TEST_DATA_DIR);
    config.has_seed = true;
    config.seed = 1;
    config.music = music;
    config.loop = loop;
    config.from_ns = show_ms * NS_PER_MS;
    config.to_ns = (show_ms + 100) * NS_PER_MS;
    config.frame_log = scratch / "frames.txt";
    EXPECT_EQ(run_captured(config, demo_main).status, 0);
    const std::string frames = read_file(scratch / "frames.txt");
    return frames.substr(0, frames.find('\n'));
}

int64_t page_ms(double seconds) { return static_cast<int64_t>(std::floor(seconds * 1000)); }

class PassTimes : public ::testing::TestWithParam<int16_t> {};

TEST_P(PassTimes, LandOnEachPartsFirstFrame)
{
    pass_times times;
    std::string error;
    ASSERT_TRUE(measure_pass_times(demo_main, VELMARIK_TEST_DATA_DIR, 1, GetParam(), times, error)) << error;
    ASSERT_EQ(times.parts.size(), PASS_PARTS.size());
    for (size_t i = 0; i < times.parts.size(); ++i) {
        SCOPED_TRACE(times.parts[i].part);
        EXPECT_EQ(times.parts[i].part, PASS_PARTS[i]);
        if (i > 0) EXPECT_GT(times.parts[i].start, times.parts[i - 1].start);
        const std::string first = first_frame_from(GetParam(), false, page_ms(times.parts[i].start));
        EXPECT_EQ(first.rfind(PASS_PARTS[i] + " 0 ", 0), 0u) << first;
    }
    EXPECT_GT(times.end, times.parts.back().start);
    // The second pass's first part, a period later.
    EXPECT_EQ(first_frame_from(GetParam(), true, page_ms(times.pass + times.parts.front().start))
                  .rfind(PASS_PARTS.front() + " 0 ", 0),
              0u);
}

INSTANTIATE_TEST_SUITE_P(MusicOnAndOff, PassTimes, ::testing::Values(int16_t{4}, int16_t{0}),
                         [](const ::testing::TestParamInfo<int16_t>& info) {
                             return info.param ? std::string("WithMusic") : std::string("WithoutMusic");
                         });

}  // namespace
