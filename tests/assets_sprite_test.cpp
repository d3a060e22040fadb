// Sprite sheets: grabbing cells, full-size puts with their saved background,
// reduced puts with the 16-bit offset test, and filling the global sheets
// from their pictures.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "assets/pcx.h"
#include "assets/sprite.h"
#include "platform/pc/textcon.h"
#include "platform/platform.h"
#include "support/demo_globals.h"
#include "support/files.h"
#include "support/scratch_folder.h"

namespace {

// A sheet that gives its blocks back, since sprite itself never does.
struct sheet {
    sprite s;
    int16_t count;
    // In the initialisers `count` is the parameter, not the member of the same name, so the sprite
    // does not depend on a member set after it.
    sheet(int16_t count, int16_t width, int16_t height) : s(count, width, height), count(count) {}
    ~sheet()
    {
        // The cells are separate blocks and must go before the array that points to them. The
        // sheet owns them all, so it must not be copied: two copies would free the same blocks.
        for (int i = 0; i < count; ++i) delete[] s.frames[i];
        delete[] s.frames;
        delete[] s.background;
    }
};

// A picture with no zero pixel and no repeating pattern along a row.
bytes pattern_picture(int salt = 0)
{
    bytes picture(64000);
    // Values stay between 1 and 255, so 0 is left to mean transparent. With salt 0, the pixel at x
    // 2, y 1 is 1 + 14 + 13 = 28. Another salt shifts all values, which makes the pictures of
    // different files distinct.
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) picture[y * 320 + x] = uint8_t(1 + (x * 7 + y * 13 + salt) % 255);
    return picture;
}

// Gives the pixels row after row without gaps, the layout of a sprite cell and of the saved
// background. The rectangle must lie inside the picture.
bytes rectangle(const bytes& picture, int x, int y, int w, int h)
{
    bytes cell;
    for (int r = 0; r < h; ++r)
        for (int c = 0; c < w; ++c) cell.push_back(picture[(y + r) * 320 + x + c]);
    return cell;
}

bytes cell_of(const sprite& s, int frame) { return bytes(s.frames[frame], s.frames[frame] + s.width * s.height); }

TEST(SpriteGrab, CopiesTheRectangle)
{
    const bytes picture = pattern_picture();
    sheet font(2, 14, 15);
    font.s.grab(picture.data(), 1, 16, 30);
    EXPECT_EQ(cell_of(font.s, 1), rectangle(picture, 16, 30, 14, 15));
}

TEST(SpriteGrab, CellOutsideThePictureIsBlank)
{
    const bytes picture = pattern_picture();
    sheet font(6, 8, 10);
    // A cell 8 wide at x 312 ends in column 319, and one 10 high at y 190 ends in row 199. One
    // step further, the whole cell becomes blank; it is not clipped to the part that fits.
    const struct {
        int16_t x, y;
        bool inside;
    } cases[] = {
        {312, 0, true}, {313, 0, false}, {0, 190, true}, {0, 191, false}, {-1, 0, false}, {0, -1, false},
    };
    for (int i = 0; i < 6; ++i) {
        font.s.grab(picture.data(), int16_t(i), cases[i].x, cases[i].y);
        const bytes want = cases[i].inside ? rectangle(picture, cases[i].x, cases[i].y, 8, 10) : bytes(80, 0);
        EXPECT_EQ(cell_of(font.s, i), want) << cases[i].x << "," << cases[i].y;
    }
    // A second grab replaces the cell.
    font.s.grab(picture.data(), 0, 8, 0);
    EXPECT_EQ(cell_of(font.s, 0), rectangle(picture, 8, 0, 8, 10));
}

// A 28x26 ball: every pixel non-zero except a transparent top-right corner.
class Ball : public ::testing::Test {
protected:
    void SetUp() override
    {
        bytes picture = pattern_picture();
        // Clears 9 pixels, rows 0 to 2 of columns 25 to 27, so the tests can tell a transparent
        // pixel from a drawn one.
        for (int r = 0; r < 3; ++r)
            for (int c = 25; c < 28; ++c) picture[r * 320 + c] = 0;
        ball.s.grab(picture.data(), 0, 0, 0);
        // The temporary picture is gone after this statement, which works because grab copies the
        // pixels into the cell.
        blank.s.grab(bytes(64000, 0).data(), 0, 0, 0);
        for (int i = 0; i < 64000; ++i) frame[i] = uint8_t(200 + i % 50);
    }
    uint8_t cell(int r, int c) const { return ball.s.frames[0][r * 28 + c]; }

    sheet ball{1, 28, 26};
    sheet blank{1, 28, 26};
    bytes frame = bytes(64000);
};

TEST_F(Ball, PutDrawsOpaquePixelsAndEraseRestores)
{
    const bytes before = frame;
    ball.s.put(0, 100, 50, frame.data());
    EXPECT_EQ(ball.s.last_x, 100);
    EXPECT_EQ(ball.s.last_y, 50);
    // The whole rectangle is saved, including the pixels under the transparent corner.
    EXPECT_EQ(bytes(ball.s.background, ball.s.background + 28 * 26), rectangle(before, 100, 50, 28, 26));
    for (int i = 0; i < 64000; ++i) {
        const int x = i % 320 - 100;
        const int y = i / 320 - 50;
        const bool covered = x >= 0 && x < 28 && y >= 0 && y < 26;
        const uint8_t want = covered && cell(y, x) != 0 ? cell(y, x) : before[i];
        ASSERT_EQ(frame[i], want) << i % 320 << "," << i / 320;
    }
    // erase takes no position: it puts the saved rectangle back at last_x and last_y, so it undoes
    // only the latest put.
    ball.s.erase(frame.data());
    EXPECT_EQ(frame, before);
}

TEST_F(Ball, PutOfABlankCellOnlySavesTheBackground)
{
    const bytes before = frame;
    // 292 + 28 = 320 and 174 + 26 = 200, the furthest position at which the cell still fits.
    blank.s.put(0, 292, 174, frame.data());  // the bottom-right corner
    EXPECT_EQ(frame, before);
    EXPECT_EQ(bytes(blank.s.background, blank.s.background + 28 * 26), rectangle(before, 292, 174, 28, 26));
    EXPECT_EQ(blank.s.last_x, 292);
    EXPECT_EQ(blank.s.last_y, 174);
}

TEST_F(Ball, ReducedPutDrawsEveryStepthPixel)
{
    // Every step-th row and column is drawn, from the first on: step 4 takes rows 0 to 24, which
    // makes 7, and step 27 takes columns 0 and 27 but only row 0. The picture moves up and left by
    // half the step, rounded down, so 27 gives -13. Steps of 28 or more, 0 and negative ones draw
    // nothing.
    const struct {
        int16_t step;
        int width, height, offset;
    } cases[] = {{1, 28, 26, 0}, {2, 14, 13, -1}, {4, 7, 7, -2}, {27, 2, 1, -13},
                 {28, 0, 0, 0},  {29, 0, 0, 0},   {0, 0, 0, 0},  {-3, 0, 0, 0}};
    for (const auto& c : cases) {
        bytes dest(64000, 0);
        // Set back for each case, so the checks below show that the position is recorded even when
        // the step draws nothing.
        ball.s.last_x = ball.s.last_y = 0;
        const bytes saved(ball.s.background, ball.s.background + 28 * 26);
        ball.s.put_3d(0, 150, 80, c.step, dest.data());
        bytes want(64000, 0);
        for (int r = 0; r < c.height; ++r)
            for (int col = 0; col < c.width; ++col)
                want[(80 + c.offset + r) * 320 + 150 + c.offset + col] = cell(r * c.step, col * c.step);
        EXPECT_EQ(dest, want) << "step " << c.step;
        EXPECT_EQ(ball.s.last_x, 150) << "step " << c.step;
        EXPECT_EQ(ball.s.last_y, 80) << "step " << c.step;
        EXPECT_EQ(bytes(ball.s.background, ball.s.background + 28 * 26), saved) << "step " << c.step;
    }
}

TEST_F(Ball, ReducedPutWrapsAtTheEdgesButStaysInTheFrame)
{
    // Column -1 of row 99 is the last pixel of row 98.
    bytes dest(64000, 0);
    // Step 2 moves the corner to row 99, column -1. Its offset is 99 * 320 - 1 = 31679, the same
    // as row 98, column 319.
    ball.s.put_3d(0, 0, 100, 2, dest.data());
    EXPECT_EQ(dest[98 * 320 + 319], cell(0, 0));
    EXPECT_EQ(dest[99 * 320 + 0], cell(0, 2));

    // Row -5 at column 8 is offset 63944 as a 16-bit number: the bottom row.
    // Rows -4 to -1 come out at 64000 or more and are skipped.
    dest.assign(64000, 0);
    // Step 4 moves the corner to row -5, column 8: -5 * 320 + 8 = -1592, and adding 65536 gives
    // 63944. The next row becomes 64264, beyond the frame. Row 0 is the sixth reduced row, so it
    // shows row 20 of the cell.
    ball.s.put_3d(0, 10, -3, 4, dest.data());
    EXPECT_EQ(dest[63944], cell(0, 0));
    EXPECT_EQ(dest[8], cell(20, 0));
    // Counting non-zero pixels works because the sampled columns stop at 24, before the
    // transparent corner begins at 25.
    int drawn = 0;
    for (uint8_t v : dest) drawn += v != 0;
    EXPECT_EQ(drawn, 7 + 7 * 2);  // rows -5, 0 and 1 of the 7 reduced rows

    // Off the bottom-right corner and far away: nothing outside the frame.
    for (const int16_t xy : {int16_t(319), int16_t(32767), int16_t(-32768)}) {
        dest.assign(64000, 0);
        ball.s.put_3d(0, xy, xy, 1, dest.data());
    }
}

TEST_F(Ball, EraseAfterReducedPutRestoresThePutsBackgroundThere)
{
    // put saves the background at 10, 10. The reduced put then changes only the position, so erase
    // copies that older rectangle to 200, 120. Callers that mix the two calls must expect this.
    ball.s.put(0, 10, 10, frame.data());
    const bytes saved(ball.s.background, ball.s.background + 28 * 26);
    ball.s.put_3d(0, 200, 120, 2, frame.data());
    ball.s.erase(frame.data());
    EXPECT_EQ(rectangle(frame, 200, 120, 28, 26), saved);
}

// The four data files of the sheets, each a different pattern, as PCX.
bytes pcx_of(const bytes& picture)
{
    bytes file(128, 0);
    file[0] = 10;
    file[1] = 5;
    file[2] = 1;
    file[3] = 8;
    for (uint8_t v : picture) {
        // A pixel of C0h or more would be read as a run byte, so it is written as a run of one:
        // C5h becomes C1h C5h.
        if (v >= 0xC0) file.push_back(0xC1);
        file.push_back(v);
    }
    file.push_back(0x0C);
    file.insert(file.end(), 768, 0x44);
    return file;
}

class SheetFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running without a folder.
        ASSERT_FALSE(scratch.path.empty());
        platform_config config;
        config.data_dir = scratch.path;
        platform_reset_for_tests(config);
    }
    void TearDown() override
    {
        // The sheets and the picture slot are global, so they are emptied here to keep one test's
        // pictures out of the next.
        free_sprite_sheets();
        empty_picture_slot();
        platform_reset_for_tests(platform_config{});
    }
    void write(const char* name, const bytes& picture) { write_bytes(scratch / name, pcx_of(picture)); }

    const scratch_folder scratch{"sprite"};
};

struct sheet_layout {
    // Where a sheet's cells lie in its file: `count` cells in rows of `per_row`, and the salt that
    // tells its test picture from the others.
    const char* file;
    sprite* s;
    int count, per_row, salt;
};

TEST_F(SheetFiles, CellsComeFromTheirGridPositions)
{
    const sheet_layout layouts[] = {
        {"VELMARIK.13", &font2, 55, 29, 1},
        {"VELMARIK.02", &font3, 38, 22, 2},
        {"VELMARIK.04", &font4, 76, 53, 3},
        {"VELMARIK.15", &balls, 4, 4, 4},
    };
    for (const sheet_layout& l : layouts) write(l.file, pattern_picture(l.salt));
    get_pcx_sprites();
    for (const sheet_layout& l : layouts) {
        const bytes picture = pattern_picture(l.salt);
        for (int n = 0; n < l.count; ++n) {
            // Cells run left to right, then down. Cell 30 of font2 has 30 % 29 = 1 and 30 / 29 =
            // 1, so it starts at x 8, y 10.
            const int x = n % l.per_row * l.s->width;
            const int y = n / l.per_row * l.s->height;
            ASSERT_EQ(cell_of(*l.s, n), rectangle(picture, x, y, l.s->width, l.s->height)) << l.file << " cell " << n;
        }
    }
    // The slot is left holding the ball picture.
    EXPECT_EQ(bytes(pcxbuf.image, pcxbuf.image + 64000), pattern_picture(4));

    // "Loading" centred on row 11 of an otherwise clear text screen.
    std::istringstream screen(text_dump());
    std::vector<std::string> rows;
    for (std::string line; std::getline(screen, line);) rows.push_back(line);
    // The dump ends with the last row that holds text, so 11 lines also mean that nothing stands
    // below "Loading".
    ASSERT_EQ(rows.size(), 11u) << text_dump();
    for (int row = 0; row < 10; ++row) EXPECT_EQ(rows[row], "") << "row " << row + 1;
    // The first non-blank character is the start of the word, so nothing else stands to its left.
    EXPECT_EQ(rows[10].find_first_not_of(' '), rows[10].find("Loading"));
    EXPECT_GT(rows[10].find("Loading"), 30u) << rows[10];
}

TEST_F(SheetFiles, MissingPicturesGiveBlankCells)
{
    // Only the picture of font3 exists. The other three sheets must still get their cells, all
    // blank, and a warning for each missing file.
    write("VELMARIK.02", pattern_picture(2));
    testing::internal::CaptureStderr();
    get_pcx_sprites();
    const std::string warnings = testing::internal::GetCapturedStderr();
    EXPECT_EQ(cell_of(font2, 54), bytes(80, 0));
    // Cell 37 in rows of 22 is column 15 of the second row: x is 15 * 14 = 210 and y is 15.
    EXPECT_EQ(cell_of(font3, 37), rectangle(pattern_picture(2), 210, 15, 14, 15));
    EXPECT_EQ(cell_of(font4, 0), bytes(36, 0));
    EXPECT_EQ(cell_of(balls, 3), bytes(28 * 26, 0));
    EXPECT_NE(warnings.find("VELMARIK.13"), std::string::npos) << warnings;
    EXPECT_NE(warnings.find("VELMARIK.04"), std::string::npos) << warnings;
    EXPECT_NE(warnings.find("VELMARIK.15"), std::string::npos) << warnings;
    EXPECT_EQ(warnings.find("VELMARIK.02"), std::string::npos) << warnings;
}

}  // namespace
