// The title, space-trip, planet, fractal and advertisement pictures as the
// demo reads them: the window and slot the space trip draws into, the
// entries its stars and the tunnel take, and the advertisement's text panel.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "support/data_pictures.h"

namespace {

using loaded = loaded_picture;

// Checks where the space-trip and advertisement pictures must be black, calm or bright so that
// what is drawn over them can be seen. Pictures 20 and 23 are loaded once for the suite and shared
// by the tests, which only read them; the last test loads its own list of pictures. Most checks
// turn pixels or palette entries into a brightness with luma() and compare the extremes, so a
// single bad pixel or entry is enough to fail.
loaded load(const std::string& number) { return load_data_picture("VELMARIK." + number); }

class TripAndAdvertPictures : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        trip = load("20");
        advert = load("23");
    }
    static void TearDownTestSuite()
    {
        // Assigning empty values releases the pixels and palettes when the suite ends, not at
        // program exit.
        trip = {};
        advert = {};
    }
    static loaded trip, advert;
};

loaded TripAndAdvertPictures::trip, TripAndAdvertPictures::advert;

TEST_F(TripAndAdvertPictures, StarColoursAreFifteenDistinctVisibleColours)
{
    ASSERT_EQ(trip.palette.size(), 768u);
    std::set<bytes> colours;
    for (int i = 230; i <= 244; ++i) {
        EXPECT_GE(luma(trip.palette, i), 12) << "star entry " << i << " is lost on black";
        // The set keeps equal colours once, so 15 entries give 15 members only if no two are
        // alike.
        colours.insert(bytes(trip.palette.begin() + i * 3, trip.palette.begin() + i * 3 + 3));
    }
    EXPECT_EQ(colours.size(), 15u);
}

TEST_F(TripAndAdvertPictures, TunnelShadingFadesFromTheFlashWhiteToADimEnd)
{
    ASSERT_EQ(trip.palette.size(), 768u);
    EXPECT_GE(luma(trip.palette, 224), 48) << "the flash frame fills the window with entry 224";
    for (int i = 224; i <= 251; ++i) EXPECT_LE(luma(trip.palette, i), luma(trip.palette, i - 1)) << "entry " << i;
    // Adds the raw channels, so any channel above 0 counts as visible, whatever brightness luma()
    // gives it.
    const int far = trip.palette[251 * 3] + trip.palette[251 * 3 + 1] + trip.palette[251 * 3 + 2];
    EXPECT_GT(far, 0) << "the farthest ring must still show";
    EXPECT_GE(luma(trip.palette, 223) - luma(trip.palette, 251), 32);
}

TEST_F(TripAndAdvertPictures, SpaceTripFramesABlackStarBandAndScrollerSlot)
{
    ASSERT_EQ(trip.image.size(), 64000u);
    int band_lit = 0, slot_lit = 0, frame_black = 0, frame = 0;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) {
            const uint8_t p = trip.image[y * 320 + x];
            // The slot is 104 by 10 pixels, x 112 to 215 and y 175 to 184, wholly below the star
            // band.
            const bool slot = x >= 112 && x < 216 && y >= 175 && y < 185;
            if (y >= 40 && y < 160)
                band_lit += p != 0;
            else if (slot)
                slot_lit += p != 0;
            else {
                ++frame;
                frame_black += p == 0;
            }
        }
    EXPECT_EQ(band_lit, 0) << "the stars fly over black";
    EXPECT_EQ(slot_lit, 0) << "the scroller's text is drawn over black";
    // Fewer than one in twenty may be black. The frame has 320 * 80 - 1040 = 24560 pixels, so 1227
    // black ones pass and 1228 fail.
    EXPECT_LT(frame_black * 20, frame) << "the bands around the window carry the picture";
    // The slot's border is art, so the slot reads as a recess in the console.
    for (int x = 112; x < 216; ++x) {
        EXPECT_NE(trip.image[174 * 320 + x], 0) << "above the slot at x " << x;
        EXPECT_NE(trip.image[185 * 320 + x], 0) << "below the slot at x " << x;
    }
}

TEST_F(TripAndAdvertPictures, AdvertTextAreaIsDarkAndCalmUnderTheFont2Letters)
{
    ASSERT_EQ(advert.image.size(), 64000u);
    // The letters take entries 2..8 of the font2 ramp (1 is their shadow).
    int dimmest_letter = 63;
    for (int i = 2; i <= 8; ++i) dimmest_letter = std::min(dimmest_letter, luma(advert.palette, i));
    int darkest = 63, brightest = 0;
    // Both ends are inclusive, so the panel is 261 by 58 pixels.
    for (int y = 115; y <= 172; ++y)
        for (int x = 30; x <= 290; ++x) {
            const int l = luma(advert.palette, advert.image[y * 320 + x]);
            darkest = std::min(darkest, l);
            brightest = std::max(brightest, l);
        }
    // Compares the worst pair: a dimmest letter of 40 allows no panel pixel above 24.
    EXPECT_GE(dimmest_letter - brightest, 16) << "letters must stand out from every pixel behind them";
    EXPECT_LE(brightest - darkest, 10) << "the panel behind the text must be calm";
}

TEST_F(TripAndAdvertPictures, ShownPicturesPaintWithManyOfTheirOwnEntries)
{
    for (const char* number : {"10", "11", "12", "14", "20", "22", "23"}) {
        SCOPED_TRACE(std::string("VELMARIK.") + number);
        // Loaded afresh even for 20 and 23, so that all pictures take the same path.
        const loaded pic = load(number);
        ASSERT_EQ(pic.image.size(), 64000u);
        EXPECT_GE(own_entries(pic.image), 64);
    }
}

}  // namespace
