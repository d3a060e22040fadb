// The run statistics and their duration lines, and the driver's random
// generator and number conversion.
#include <gtest/gtest.h>

#include <string>

#include "driver/3dcube.h"
#include "parts/timed_part.h"
#include "platform/pc/c_library.h"
#include "platform/pc/config.h"
#include "platform/pc/textcon.h"
#include "support/test_machine.h"

namespace {

class DriverTest : public ::testing::Test {
protected:
    void SetUp() override { reset({}); }
    void TearDown() override { driver_reset_for_tests(); }

    static void reset(const platform_config& settings)
    {
        platform_config config = settings;
        config.headless = true;
        config.clock = clock_kind::virtual_clock;
        reset_driver_machine(config);
        clrscr();
    }
};

TEST_F(DriverTest, WriteTimeSwitchesToMinutesAt60Seconds)
{
    struct line {
        int32_t seconds;
        const char* text;
    };
    const line lines[] = {{0, "0 seconds"},
                          {1, "1 seconds"},
                          {59, "59 seconds"},
                          {60, "1 minutes, 0 seconds"},
                          {125, "2 minutes, 5 seconds"},
                          {3600, "60 minutes, 0 seconds"},
                          {40000, "666 minutes, 40 seconds"}};
    std::string expected;
    for (const line& l : lines) {
        write_time(l.seconds);
        expected += std::string(l.text) + "\n";
    }
    EXPECT_EQ(expected, text_dump());
}

TEST_F(DriverTest, StatisticsLineUpTheirValuesInColumn28)
{
    d_frames = 1234;
    write_statistics(61, 125);
    EXPECT_EQ(
        "Some 3D Corvane Engine statistics for your machine:\n"
        "\n"
        "Total animation run time:  1 minutes, 1 seconds\n"
        "            # frames run:  1234 frames\n"
        "              Frames/sec:  20 fps\n"
        "     Total demo run time:  2 minutes, 5 seconds\n"
        "\n"
        "If you send us a comment about the demo, include these stats!\n"
        "Thank you for viewing Velmarik.\n",
        text_dump());
}

TEST_F(DriverTest, StatisticsWithoutAnimationTimeGiveNoRate)
{
    d_frames = 3;
    write_statistics(0, 59);
    EXPECT_EQ(
        "Some 3D Corvane Engine statistics for your machine:\n"
        "\n"
        "Total animation run time:  0 seconds\n"
        "            # frames run:  3 frames\n"
        "              Frames/sec:  (incalculable for 0 seconds!)\n"
        "     Total demo run time:  59 seconds\n"
        "\n"
        "If you send us a comment about the demo, include these stats!\n"
        "Thank you for viewing Velmarik.\n",
        text_dump());
}

// Hours of looping pass the 16-bit limits of the counters.
TEST_F(DriverTest, StatisticsCountBeyond16Bits)
{
    d_frames = 2800000;
    write_statistics(40000, 43200);
    const std::string dump = text_dump();
    EXPECT_NE(std::string::npos, dump.find("Total animation run time:  666 minutes, 40 seconds\n"));
    EXPECT_NE(std::string::npos, dump.find("            # frames run:  2800000 frames\n"));
    EXPECT_NE(std::string::npos, dump.find("              Frames/sec:  70 fps\n"));
    EXPECT_NE(std::string::npos, dump.find("     Total demo run time:  720 minutes, 0 seconds\n"));
}

// The era's generator: state x 22695477 + 1, bits 16 to 30 of the state.
TEST_F(DriverTest, RandomRepeatsTheClassicSequence)
{
    const int16_t from_one[] = {1, 0, 33, 3, 35, 21, 53, 19, 70, 94};
    for (int16_t expected : from_one) EXPECT_EQ(expected, demo::random(100));

    platform_config seeded;
    seeded.has_seed = true;
    seeded.seed = 12345;
    reset(seeded);
    demo::randomize();
    const int16_t from_12345[] = {149, 244, 106, 230, 188};
    for (int16_t expected : from_12345) EXPECT_EQ(expected, demo::random(320));
}

TEST_F(DriverTest, RandomStaysBelowItsLimit)
{
    for (int i = 0; i < 2000; ++i) {
        EXPECT_EQ(0, demo::random(1));
        const int16_t r = demo::random(32767);
        EXPECT_GE(r, 0);
        EXPECT_LT(r, 32767);
        const int16_t small = demo::random(3);
        EXPECT_GE(small, 0);
        EXPECT_LT(small, 3);
    }
}

TEST(DemoAtoi, ReadsLikeTheCLibrary)
{
    struct conversion {
        const char* text;
        int16_t value;
    };
    const conversion conversions[] = {{"8", 8},        {"  -3x", -3},      {"+12", 12},   {"abc", 0},
                                      {"", 0},         {"\t\n 42", 42},    {"- 5", 0},    {"007", 7},
                                      {"70000", 4464}, {"-32768", -32768}, {"12abc3", 12}};
    for (const conversion& c : conversions) EXPECT_EQ(c.value, demo::atoi(c.text)) << '"' << c.text << '"';
}

}  // namespace
