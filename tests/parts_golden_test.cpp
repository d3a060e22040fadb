// Checksums of chosen frames, from the frame log of a headless run: they
// guard the parts' arithmetic against any change. The carpet and the
// tunnel draw from nothing but the engine, the line drawer and fixed
// colours, so their screens do not depend on the data files.
#include "parts_fixture.h"

namespace {

using parts_test::PartsTest;

struct golden_frame {
    int frame;
    const char* screen_crc;
};

struct golden_part {
    const char* name;
    int16_t (*run)();
    std::vector<golden_frame> frames;
};

const golden_part golden_parts[] = {
    {"flying_carpet",
     flying_carpet,
     {{0, "e2ea7b87"},
      {127, "3fc26d35"},
      {128, "dafc0f21"},
      {254, "2b1eb0e1"},
      {382, "411143c5"},
      {511, "27de63f0"},
      {589, "d9fbfc24"},
      {638, "1be7b41a"}}},
    {"z_tunnel",
     z_tunnel,
     {{0, "9dcd5945"},
      {255, "16204561"},
      {256, "b0091337"},
      {383, "46e5653c"},
      {384, "d1d1fcdf"},
      {396, "28224e43"},
      {511, "d0852f1c"}}},
};

class GoldenTest : public PartsTest, public ::testing::WithParamInterface<golden_part> {};

TEST_P(GoldenTest, ChosenFramesKeepTheirScreenChecksums)
{
    restart("", true);
    GetParam().run();
    const std::vector<parts_test::logged_frame> log = frames();
    for (const golden_frame& g : GetParam().frames) {
        ASSERT_LT(static_cast<size_t>(g.frame), log.size());
        EXPECT_EQ(g.screen_crc, log[g.frame].screen_crc) << "frame " << g.frame;
    }
}

INSTANTIATE_TEST_SUITE_P(Parts, GoldenTest, ::testing::ValuesIn(golden_parts),
                         [](const ::testing::TestParamInfo<golden_part>& info) { return info.param.name; });

}  // namespace
