// The slide-show pictures and the backdrops of the light cube, the wire cube
// and the wire pyramid as the demo reads them: the cube's lights against
// their hall, the wire colours against the scrolled backdrops, and the
// backdrops' seamless run from one row into the next.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "support/data_pictures.h"

namespace {

using loaded = loaded_picture;

loaded load(const std::string& number) { return load_data_picture("VELMARIK." + number); }

int luma_at(const loaded& pic, int x, int y) { return luma(pic.palette, pic.image[y * 320 + x]); }

// The largest channel difference between two entries.
int colour_distance(const bytes& palette, int a, int b)
{
    int d = 0;
    for (int k = 0; k < 3; ++k) d = std::max(d, std::abs(palette[a * 3 + k] - palette[b * 3 + k]));
    return d;
}

TEST(SlideAndBackdropPictures, EveryPictureOfTheSetPaintsWithManyOfItsOwnEntries)
{
    for (const char* number : {"03", "05", "07", "09", "16", "17", "18", "19", "21"}) {
        SCOPED_TRACE(std::string("VELMARIK.") + number);
        const loaded pic = load(number);
        ASSERT_EQ(pic.image.size(), 64000u);
        EXPECT_GE(own_entries(pic.image), 64);
    }
}

TEST(SlideAndBackdropPictures, LightCubeColoursAreBrightDistinctAndStandOutOverTheHall)
{
    const loaded hall = load("21");
    ASSERT_EQ(hall.image.size(), 64000u);
    // The cube spans about 100 pixels round the centre at its largest.
    long sum = 0;
    int count = 0, brightest = 0;
    bool uses_lights = false;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) {
            if ((x - 160) * (x - 160) + (y - 100) * (y - 100) > 100 * 100) continue;
            const int l = luma_at(hall, x, y);
            sum += l;
            ++count;
            brightest = std::max(brightest, l);
            const uint8_t p = hall.image[y * 320 + x];
            uses_lights = uses_lights || (p >= 208 && p <= 223);
        }
    const double mean = double(sum) / count;
    EXPECT_FALSE(uses_lights) << "the hall must not paint with the lights' own entries";
    for (int i = 208; i <= 223; ++i) {
        SCOPED_TRACE("entry " + std::to_string(i));
        EXPECT_GE(luma(hall.palette, i), 30) << "a light must be bright";
        EXPECT_GE(luma(hall.palette, i), 4 * mean) << "a light must be far brighter than the hall around it";
        EXPECT_GE(luma(hall.palette, i), brightest + 10) << "a light must outshine every pixel behind the cube";
        for (int j = i + 1; j <= 223; ++j) EXPECT_GE(colour_distance(hall.palette, i, j), 6) << "against entry " << j;
    }
}

struct backdrop {
    const char* number;
    int line;  // the wire colour drawn over it
};
const backdrop backdrops[] = {{"03", 237}, {"05", 160}};

// The part copies 57920 bytes from X bytes into the picture (X 90..229) and
// shows screen rows 40..159: picture rows 40..160 and the start of row 161.
constexpr int FIRST_ROW = 40, LAST_ROW = 161;

TEST(SlideAndBackdropPictures, WireColourIsClearlyBrighterThanEveryColourOfItsBackdrop)
{
    for (const backdrop& b : backdrops) {
        SCOPED_TRACE(std::string("VELMARIK.") + b.number);
        const loaded pic = load(b.number);
        ASSERT_EQ(pic.image.size(), 64000u);
        int brightest = 0;
        std::set<uint8_t> used;
        for (int y = FIRST_ROW; y <= LAST_ROW; ++y)
            for (int x = 0; x < 320; ++x) {
                brightest = std::max(brightest, luma_at(pic, x, y));
                used.insert(pic.image[y * 320 + x]);
            }
        EXPECT_EQ(used.count(uint8_t(b.line)), 0u) << "the backdrop must not paint with the wire colour";
        EXPECT_GE(luma(pic.palette, b.line), brightest + 15);
        for (uint8_t p : used) EXPECT_GE(colour_distance(pic.palette, b.line, p), 12) << "entry " << int(p);
    }
}

TEST(SlideAndBackdropPictures, ScrolledBackdropsShowNoSeam)
{
    for (const backdrop& b : backdrops) {
        SCOPED_TRACE(std::string("VELMARIK.") + b.number);
        const loaded pic = load(b.number);
        ASSERT_EQ(pic.image.size(), 64000u);
        // Mean brightness step between neighbouring columns x and x + 1 over
        // the shown rows: what the picture's own texture looks like.
        std::vector<double> steps;
        for (int x = 0; x + 1 < 320; ++x) {
            long s = 0;
            for (int y = FIRST_ROW; y < LAST_ROW; ++y) s += std::abs(luma_at(pic, x + 1, y) - luma_at(pic, x, y));
            steps.push_back(double(s) / (LAST_ROW - FIRST_ROW));
        }
        std::sort(steps.begin(), steps.end());
        const double typical = steps[steps.size() * 9 / 10];
        // On screen, column 319 of a row runs on into column 0 of the next
        // one; the picture also repeats across, column 319 to column 0.
        long run_on = 0, across = 0;
        for (int y = FIRST_ROW; y < LAST_ROW; ++y) {
            run_on += std::abs(luma_at(pic, 0, y + 1) - luma_at(pic, 319, y));
            across += std::abs(luma_at(pic, 0, y) - luma_at(pic, 319, y));
        }
        EXPECT_LE(double(run_on) / (LAST_ROW - FIRST_ROW), 1.5 * typical + 0.5);
        EXPECT_LE(double(across) / (LAST_ROW - FIRST_ROW), 1.5 * typical + 0.5);
    }
}

}  // namespace
