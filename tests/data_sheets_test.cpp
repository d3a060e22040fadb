// The sprite sheets as generated: every character the font maps give a cell
// shows a glyph at its grid position, the space is empty, glyphs keep clear
// of their neighbours and stay in the palette block every picture shares;
// the balls are solid, shaded and of two colours.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "assets/index.h"
#include "support/data_pictures.h"

namespace {

using loaded = loaded_picture;

// Cuts the font and ball sheets into cells and checks the pixels of each cell against the rules
// for drawing them. A sheet_kind holds the grid of one sheet and names the pictures whose palettes
// colour it on screen. The suite setup loads every sheet and those palettes once; cell() then cuts
// out a single glyph or ball, and the tests look up its values in a drawing picture's palette, not
// in the sheet's own. Sheets are found by their position in the shared list, so the order of
// loading matters.
loaded load(const char* name) { return load_data_picture(name); }

// A font or the balls: where its cells lie and the pictures it is drawn with.
struct sheet_kind {
    const char* name;
    const char* file;
    // Cells run left to right and then down: with 29 in a row, cell 54 of font2 is column 25 of
    // the second row.
    int cells, per_row, width, height;
    int16_t (*index)(char);  // the demo's font map; nullptr for the balls
    int space_cell;
    std::vector<const char*> drawn_with;
    // The first column and row that must stay 0. Font3 has 12 of 14 columns, so columns 12 and 13
    // are clear, and 15 of 15 rows, so no row is reserved.
    int clear_columns_from, clear_rows_from;  // reserved borders, width/height when none
};

// The values are matched to the fields by position, so a new field in sheet_kind must be added at
// the same place in all four tables.
const sheet_kind font2_kind{"font2",
                            "VELMARIK.13",
                            55,
                            29,
                            8,
                            10,
                            font2_index,
                            0,
                            {"VELMARIK.10", "VELMARIK.17", "VELMARIK.20", "VELMARIK.23"},
                            8,
                            9};
const sheet_kind font3_kind{"font3", "VELMARIK.02", 38, 22, 14, 15, font3_index, 37, {"VELMARIK.02"}, 12, 15};
const sheet_kind font4_kind{"font4",
                            "VELMARIK.04",
                            76,
                            53,
                            6,
                            6,
                            font4_index,
                            62,
                            {"VELMARIK.10", "VELMARIK.12", "VELMARIK.20", "VELMARIK.02"},
                            5,
                            6};
// Without a font map the index is null; such a kind must stay out of loops that call it.
const sheet_kind balls_kind{"balls", "VELMARIK.15", 4, 4, 28, 26, nullptr, -1, {"VELMARIK.14", "VELMARIK.02"}, 28, 26};

class DataSheets : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // This order is the one sheet_of() counts on: font2, font3, font4, balls.
        for (const sheet_kind* k : {&font2_kind, &font3_kind, &font4_kind, &balls_kind}) {
            sheets.push_back(load(k->file).image);
            // A picture named by several kinds is stored more than once; palette_of() returns the
            // first match, and the copies come from the same file.
            for (const char* p : k->drawn_with) palettes.push_back({p, load(p).palette});
        }
    }
    static void TearDownTestSuite()
    {
        sheets.clear();
        palettes.clear();
    }

    static const bytes& sheet_of(const sheet_kind& k)
    {
        static const bytes none;
        // Kinds are told apart by address, not by content. A copy of a font's table would be taken
        // for the balls, so pass the constants themselves.
        const int i = &k == &font2_kind ? 0 : &k == &font3_kind ? 1 : &k == &font4_kind ? 2 : 3;
        return size_t(i) < sheets.size() ? sheets[i] : none;
    }
    static const bytes& palette_of(const char* file)
    {
        static const bytes none;
        for (const auto& [name, palette] : palettes)
            if (name == file) return palette;
        return none;
    }

    // Cell n of a sheet, cut at its grid position, as rows of `width` bytes.
    static bytes cell(const sheet_kind& k, int n)
    {
        const bytes& image = sheet_of(k);
        bytes c;
        // A picture of the wrong size yields an empty cell, which the size checks in the callers
        // turn into a failure.
        if (image.size() != 64000) return c;
        // Font3's cell 37: 37 % 22 = 15 gives x 210, and 37 / 22 = 1 gives y 15.
        const int x0 = (n % k.per_row) * k.width, y0 = (n / k.per_row) * k.height;
        for (int r = 0; r < k.height; ++r)
            for (int col = 0; col < k.width; ++col) c.push_back(image[(y0 + r) * 320 + x0 + col]);
        return c;
    }

    static std::vector<bytes> sheets;
    static std::vector<std::pair<std::string, bytes>> palettes;
};

std::vector<bytes> DataSheets::sheets;
std::vector<std::pair<std::string, bytes>> DataSheets::palettes;

// The balls are left out because these tests need a character map, a space cell or a reserved
// border.
const sheet_kind* const fonts[] = {&font2_kind, &font3_kind, &font4_kind};

TEST_F(DataSheets, EveryMappedCharacterShowsAVisibleGlyphAndTheSpaceNothing)
{
    for (const sheet_kind* k : fonts) {
        SCOPED_TRACE(k->name);
        // The printable ASCII range, 32 to 126. Characters may share a cell, as 95 of them must in
        // font3's 38, but each needs a valid one.
        for (int ch = 32; ch < 127; ++ch) {
            const int n = k->index(char(ch));
            ASSERT_GE(n, 0);
            ASSERT_LT(n, k->cells);
            const bytes c = cell(*k, n);
            ASSERT_EQ(c.size(), size_t(k->width * k->height));
            // Holds for any character mapped to the space's cell, not just for the space itself.
            if (n == k->space_cell) {
                EXPECT_EQ(std::set<uint8_t>(c.begin(), c.end()), std::set<uint8_t>{0}) << "'" << char(ch) << "'";
                continue;
            }
            for (const char* p : k->drawn_with) {
                const bytes& palette = palette_of(p);
                ASSERT_EQ(palette.size(), 768u) << p;
                // One bright pixel is enough, but it has to be there with each palette the font is
                // drawn with.
                int brightest = 0;
                for (uint8_t v : c) brightest = std::max(brightest, luma(palette, v));
                EXPECT_GE(brightest, 32) << "'" << char(ch) << "' with the palette of " << p;
            }
        }
    }
}

TEST_F(DataSheets, DifferentCharactersHaveDifferentGlyphs)
{
    for (const sheet_kind* k : fonts) {
        SCOPED_TRACE(k->name);
        // A set, so characters that share a cell count once and are not reported as equal glyphs.
        std::set<int> cells;
        for (int ch = 32; ch < 127; ++ch) cells.insert(k->index(char(ch)));
        std::set<std::string> glyphs;
        for (int n : cells) {
            const bytes c = cell(*k, n);
            glyphs.insert(std::string(c.begin(), c.end()));
        }
        // Two cells with the same pixels merge into one string and make this count smaller.
        EXPECT_EQ(glyphs.size(), cells.size());
    }
}

TEST_F(DataSheets, CellPixelsUseTheSharedBlockOnly)
{
    // Glyphs and balls are drawn with other pictures' palettes, which agree
    // only in entries 0..63.
    for (const sheet_kind* k : {&font2_kind, &font3_kind, &font4_kind, &balls_kind}) {
        SCOPED_TRACE(k->name);
        for (int n = 0; n < k->cells; ++n) {
            for (uint8_t v : cell(*k, n)) {
                ASSERT_LT(v, 64) << "cell " << n;
            }
        }
    }
}

TEST_F(DataSheets, GlyphsLeaveTheirCellsBorderClear)
{
    // The writers put cells side by side with no gap; the clear border keeps
    // neighbouring glyphs apart.
    for (const sheet_kind* k : fonts) {
        SCOPED_TRACE(k->name);
        for (int n = 0; n < k->cells; ++n) {
            const bytes c = cell(*k, n);
            for (int r = 0; r < k->height; ++r)
                for (int col = 0; col < k->width; ++col)
                    if (r >= k->clear_rows_from || col >= k->clear_columns_from) {
                        ASSERT_EQ(c[r * k->width + col], 0) << "cell " << n << " at " << col << "," << r;
                    }
        }
    }
}

TEST_F(DataSheets, BallsAreSolidShadedDiscs)
{
    const bytes& palette = palette_of("VELMARIK.14");
    ASSERT_EQ(palette.size(), 768u);
    for (int n = 0; n < balls_kind.cells; ++n) {
        SCOPED_TRACE("ball " + std::to_string(n));
        const bytes c = cell(balls_kind, n);
        ASSERT_EQ(c.size(), 28u * 26u);
        // Each starts at the opposite end, so a ball without any pixel fails both checks below.
        int darkest = 63, brightest = 0;
        for (int y = 0; y < 26; ++y)
            for (int x = 0; x < 28; ++x) {
                // Measured from the pixel's middle to the cell's centre at 14, 13. The corner
                // pixel 0, 0 is about 18.4 away and so lies outside.
                const double d = std::hypot(x + 0.5 - 14.0, y + 0.5 - 13.0);
                const uint8_t v = c[y * 28 + x];
                if (d > 14.0) {
                    EXPECT_EQ(v, 0) << "outside the ball at " << x << "," << y;
                }
                // Between 11 and 14 neither check applies, which leaves the rim free to be rounded
                // either way.
                if (d < 11.0) {
                    EXPECT_NE(v, 0) << "a hole in the ball at " << x << "," << y;
                }
                // Background pixels are skipped; their black would otherwise pass for the shadow
                // side.
                if (v) {
                    darkest = std::min(darkest, luma(palette, v));
                    brightest = std::max(brightest, luma(palette, v));
                }
            }
        EXPECT_GE(brightest, 55) << "a highlight";
        EXPECT_LE(darkest, 20) << "a shadow side";
    }
}

TEST_F(DataSheets, TheTwoBallsTheDemoUsesDifferInColour)
{
    const bytes& palette = palette_of("VELMARIK.14");
    ASSERT_EQ(palette.size(), 768u);
    double mean[2][3] = {};
    // Only cells 0 and 1 are compared, though the sheet holds four balls.
    for (int n = 0; n < 2; ++n) {
        int count = 0;
        for (uint8_t v : cell(balls_kind, n))
            if (v) {
                ++count;
                for (int k = 0; k < 3; ++k) mean[n][k] += palette[v * 3 + k];
            }
        // Stops here on an empty ball, before the division by its pixel count.
        ASSERT_GT(count, 0);
        for (double& m : mean[n]) m /= count;
    }
    // Sums the differences of the three channel means: 40, 10, 10 against 30, 20, 10 gives 20,
    // which just passes.
    const double distance =
        std::abs(mean[0][0] - mean[1][0]) + std::abs(mean[0][1] - mean[1][1]) + std::abs(mean[0][2] - mean[1][2]);
    EXPECT_GE(distance, 20.0);
}

}  // namespace
