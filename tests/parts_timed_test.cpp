// The scheme every timed part shares: its fixed course of frames without a
// key, the frame log written at the end of each frame, the seconds it
// returns, and the keys: one waiting at the start is dropped, one pressed
// later ends the part after the frame on the screen and stays waiting.
#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "driver/pass_steps.h"
#include "platform/pc/keyboard.h"
#include "support/parts_fixture.h"

namespace {

using parts_test::key_in_refresh;
using parts_test::PartsTest;

// What each timed part of the pass must do alone; the credits, whose course
// follows the clock, have a test of their own.
struct course {
    const char* name;
    int first_refresh;  // the refresh in which its first frame starts
    int frames;         // its course without a key
};

const course courses[] = {
    {"space_trip", 0, 1226},
    {"flying_carpet", 0, 639},
    {"z_tunnel", 0, 512},
    {"vector_balls", 0, 768},
    {"vball_tarnex", 0, 512},
    // Its fade-in comes before the first frame: 64 retraces.
    {"light_cube", 64, 503},
    {"wire_cube", 0, 255},
    {"wire_pyramid", 0, 255},
};

// A timed part from the pass's table with its course.
struct timed_part {
    const pass_step* step;
    course expected;
};

std::vector<timed_part> timed_parts()
{
    std::vector<timed_part> parts;
    for (const pass_step& step : pass_steps) {
        if (!step.part || step.part == std::string("credits")) continue;
        const course* c = std::find_if(std::begin(courses), std::end(courses),
                                       [&step](const course& c) { return c.name == std::string(step.part); });
        parts.push_back({&step, c == std::end(courses) ? course{step.part, 0, -1} : *c});
    }
    return parts;
}

void PrintTo(const timed_part& part, std::ostream* os) { *os << part.expected.name; }

class TimedPartTest : public PartsTest, public ::testing::WithParamInterface<timed_part> {
protected:
    // The part with its picture in place, as the pass leaves it.
    int16_t run_part()
    {
        const pass_step& step = *GetParam().step;
        if (step.picture) load_pic(step.picture);
        return step.run();
    }
};

TEST_P(TimedPartTest, WithoutAKeyItRunsItsWholeCourseAndLogsEveryFrame)
{
    const course& part = GetParam().expected;
    ASSERT_GE(part.frames, 0) << "a new part: give it its course above";
    restart("", true);
    d_frames = 1000;
    const int16_t seconds = run_part();

    EXPECT_EQ(1000 + part.frames, d_frames);
    EXPECT_NEAR(part.frames / REFRESHES_PER_SECOND, seconds, 1.0);
    EXPECT_EQ(std::vector<uint8_t>(768, 0), dac_copy()) << "the part ends faded to black";
    const std::vector<parts_test::logged_frame> log = frames();
    ASSERT_EQ(static_cast<size_t>(part.frames), log.size());
    for (int i = 0; i < part.frames; ++i) {
        EXPECT_EQ(part.name, log[i].part);
        EXPECT_EQ(i, log[i].frame);
        EXPECT_EQ(1001 + i, log[i].d_frames);
    }
}

TEST_P(TimedPartTest, AKeyWaitingAtTheStartIsDroppedAndALaterKeyEndsThePartAndStaysWaiting)
{
    const course& part = GetParam().expected;
    restart("0:a " + key_in_refresh(part.first_refresh + 5, "b"));
    run_part();

    EXPECT_EQ(6, d_frames);
    ASSERT_TRUE(kbhit());
    EXPECT_EQ('b', getch());
    EXPECT_FALSE(kbhit());
}

INSTANTIATE_TEST_SUITE_P(Parts, TimedPartTest, ::testing::ValuesIn(timed_parts()),
                         [](const ::testing::TestParamInfo<timed_part>& info) { return info.param.expected.name; });

}  // namespace
