// Checksums of chosen frames, from the frame log of a headless run: they
// guard the parts' arithmetic against any change. Each part keeps its first
// frame, the frames around its changes of motion and its last frame. The
// carpet and the tunnel draw from nothing but the engine, the line drawer
// and fixed colours, so their screens do not depend on the data files; the
// other parts draw the generated pictures, sprite sheets and fonts, which
// the generator paints alike in every build type.
#include "support/parts_fixture.h"

namespace {

using parts_test::PartsTest;

struct golden_frame {
    int frame;
    const char* screen_crc;
};

struct golden_part {
    const char* name;
    int16_t (*run)();
    const char* picture;  // loaded before the part, as the driver does; or null
    std::vector<golden_frame> frames;
};

// A failing case names its part.
void PrintTo(const golden_part& part, std::ostream* out) { *out << part.name; }

// The driver restarts the page timer just before the credits.
int16_t credits_from_the_first_page()
{
    write_credits(1);
    return credits();
}

const golden_part golden_parts[] = {
    // Turning about y from frame 255, about x from 512, about z and x from
    // 768; flattening from 1024; turning again from 1124, shrinking from 1125.
    {"space_trip",
     space_trip,
     nullptr,
     {{0, "61e5fe1f"},
      {255, "72b0202d"},
      {256, "d259a919"},
      {512, "4387794e"},
      {768, "caeb9904"},
      {1024, "54b7205d"},
      {1124, "9bf320e1"},
      {1125, "bf880086"},
      {1225, "0d3b4fc9"}}},
    {"flying_carpet",
     flying_carpet,
     nullptr,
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
     nullptr,
     {{0, "9dcd5945"},
      {255, "16204561"},
      {256, "b0091337"},
      {383, "46e5653c"},
      {384, "d1d1fcdf"},
      {396, "28224e43"},
      {511, "d0852f1c"}}},
    // Sinking from frame 227 to 256, tumbling from 256, waving from 512.
    {"vector_balls",
     vector_balls,
     "VELMARIK.14",
     {{0, "0efc53ae"},
      {226, "a4b162f2"},
      {227, "a450d9af"},
      {256, "3e1b582c"},
      {512, "56159dca"},
      {513, "74f1a400"},
      {767, "53fa8d57"}}},
    // Spinning, seen from behind at 64; tumbling from 256. The turns are 128
    // frames long, so frame 511 shows what frame 255 showed.
    {"vball_tarnex",
     vball_tarnex,
     "VELMARIK.14",
     {{0, "c14442f8"}, {64, "5196ae13"}, {255, "b5909dfb"}, {256, "0365385e"}, {320, "81270b4a"}, {511, "b5909dfb"}}},
    // Facing the viewer and growing from frame 256 to 300, tumbling again
    // from 301, shrinking from 420.
    {"light_cube",
     light_cube,
     nullptr,
     {{0, "2cdc9112"},
      {255, "a7f24ecf"},
      {256, "b2231558"},
      {300, "32d03c55"},
      {301, "92851f63"},
      {420, "aec73989"},
      {502, "b293ef1d"}}},
    // The swing's right end at frame 31, its left end at 95, its restart at
    // 128.
    {"wire_cube",
     wire_cube,
     "VELMARIK.03",
     {{0, "5844e56b"}, {31, "8472b1ac"}, {95, "aa208096"}, {128, "e1b61911"}, {254, "b21a65fd"}}},
    {"wire_pyramid",
     wire_pyramid,
     "VELMARIK.05",
     {{0, "fa181785"}, {31, "c79a4ccc"}, {95, "66c1331e"}, {128, "f854fa1f"}, {254, "19c4d153"}}},
    // The second page from frame 212, the page with two lines from 5255, the
    // last page in 6936, the fade from 6937 on.
    {"credits",
     credits_from_the_first_page,
     nullptr,
     {{0, "f2200024"},
      {212, "b28a575f"},
      {5255, "8473c0b6"},
      {6936, "49a0a785"},
      {6937, "5712a1ba"},
      {6968, "22ddd549"},
      {7000, "d0aa3e0d"}}},
};

class GoldenTest : public PartsTest, public ::testing::WithParamInterface<golden_part> {};

TEST_P(GoldenTest, ChosenFramesKeepTheirScreenChecksums)
{
    const golden_part& part = GetParam();
    restart("", true);
    if (part.picture) load_pic(part.picture);
    part.run();
    const std::vector<parts_test::logged_frame> log = frames();
    EXPECT_EQ(static_cast<size_t>(part.frames.back().frame + 1), log.size()) << "the last frame is the part's last";
    for (const golden_frame& g : part.frames) {
        ASSERT_LT(static_cast<size_t>(g.frame), log.size());
        EXPECT_EQ(g.screen_crc, log[g.frame].screen_crc) << "frame " << g.frame;
    }
}

INSTANTIATE_TEST_SUITE_P(Parts, GoldenTest, ::testing::ValuesIn(golden_parts),
                         [](const ::testing::TestParamInfo<golden_part>& info) { return info.param.name; });

}  // namespace
