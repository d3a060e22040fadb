// The scheme every timed part shares: its fixed course of frames without a
// key, the frame log written at the end of each frame, the seconds it
// returns, and the keys: one waiting at the start is dropped, one pressed
// later ends the part after the frame on the screen and stays waiting.
#include "support/parts_fixture.h"

#include "platform/pc/keyboard.h"

namespace {

using parts_test::key_in_refresh;
using parts_test::PartsTest;

struct timed_part {
    const char* name;
    int16_t (*run)();
    const char* picture;  // loaded before the part, as the driver does; or null
    int first_refresh;    // the refresh in which its first frame starts
    int frames;           // its course without a key
};

const timed_part timed_parts[] = {
    {"space_trip", space_trip, nullptr, 0, 1226},
    {"flying_carpet", flying_carpet, nullptr, 0, 639},
    {"z_tunnel", z_tunnel, nullptr, 0, 512},
    {"vector_balls", vector_balls, "VELMARIK.14", 0, 768},
    {"vball_tarnex", vball_tarnex, "VELMARIK.14", 0, 512},
    // Its fade-in comes before the first frame: 64 retraces.
    {"light_cube", light_cube, nullptr, 64, 503},
    {"wire_cube", wire_cube, "VELMARIK.03", 0, 255},
    {"wire_pyramid", wire_pyramid, "VELMARIK.05", 0, 255},
};

void PrintTo(const timed_part& part, std::ostream* os) { *os << part.name; }

class TimedPartTest : public PartsTest, public ::testing::WithParamInterface<timed_part> {
protected:
    int16_t run_part()
    {
        const timed_part& part = GetParam();
        if (part.picture) load_pic(part.picture);
        return part.run();
    }
};

TEST_P(TimedPartTest, WithoutAKeyItRunsItsWholeCourseAndLogsEveryFrame)
{
    const timed_part& part = GetParam();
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
    const timed_part& part = GetParam();
    restart("0:a " + key_in_refresh(part.first_refresh + 5, "b"));
    run_part();

    EXPECT_EQ(6, d_frames);
    ASSERT_TRUE(kbhit());
    EXPECT_EQ('b', getch());
    EXPECT_FALSE(kbhit());
}

INSTANTIATE_TEST_SUITE_P(Parts, TimedPartTest, ::testing::ValuesIn(timed_parts),
                         [](const ::testing::TestParamInfo<timed_part>& info) { return info.param.name; });

}  // namespace
