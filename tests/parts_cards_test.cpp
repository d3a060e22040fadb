// The picture slides and the title cards: what each leaves on the screen
// and in the picture slot, how long a slide is held, and that none of them
// reads a key.
#include "support/parts_fixture.h"

#include <algorithm>
#include <numeric>

#include "graphics/screen.h"
#include "platform/pc/clock.h"
#include "platform/pc/keyboard.h"
#include "support/files.h"
#include "support/y4m.h"

namespace {

using parts_test::PartsTest;

using SlidesTest = PartsTest;

// Decodes the file afresh into a local pcx_struct, so the expected pixels do not come from the
// slot under test.
std::vector<uint8_t> picture(const char* name)
{
    pcx_struct pic = {};
    pcx loader;
    EXPECT_EQ(0, loader.load(name, &pic)) << name;
    std::vector<uint8_t> image(pic.image, pic.image + parts_test::FRAME_BYTES);
    // The loader hands over an array that this function must free; the pixels were copied into the
    // vector just above.
    delete[] pic.image;
    return image;
}

TEST_F(SlidesTest, ASlideLeavesItsPictureOnTheScreenAndInTheSlotWithTheColoursBlack)
{
    // A fill of 7 makes any write to screenbuf show up in the last comparison.
    std::memset(screenbuf, 7, parts_test::FRAME_BYTES);
    show_pic("VELMARIK.11", 0);
    const std::vector<uint8_t> image = picture("VELMARIK.11");
    EXPECT_EQ(image, image_copy());
    EXPECT_EQ(image, screen_copy());
    // 768 bytes are 256 colours of three components, all black after the fade out.
    EXPECT_EQ(std::vector<uint8_t>(768, 0), dac_copy());
    EXPECT_EQ(std::vector<uint8_t>(parts_test::FRAME_BYTES, 7), buffer_copy()) << "screenbuf is not used";
}

TEST_F(SlidesTest, ASlideIsHeldForItsSecondsBetweenTheFades)
{
    const int64_t start = clock_now_ns();
    show_pic("VELMARIK.10", 0);
    // With no seconds to hold, the first call measures the fades alone.
    const int64_t fades = clock_now_ns() - start;
    EXPECT_LT(fades, 2000000000) << "two fades of 64 retraces";
    show_pic("VELMARIK.10", 3);
    // The start is not taken again, so the elapsed time covers both calls and the fades count
    // twice: with fades of 1.8 s, 6.6 s in all less 3.6 s leaves the 3 s hold. The tolerance is 20
    // ms.
    EXPECT_NEAR(3e9, static_cast<double>(clock_now_ns() - start - 2 * fades), 2e7);
}

TEST_F(SlidesTest, TheSlideShowEndsWithPicture18)
{
    pictures();
    const std::vector<uint8_t> image = picture("VELMARIK.18");
    EXPECT_EQ(image, image_copy());
    EXPECT_EQ(image, screen_copy());
    EXPECT_EQ(std::vector<uint8_t>(768, 0), dac_copy());
}

using CardsTest = PartsTest;

// The last quote card is on the screen: its attribution starts at x = 160
// and fits on the row.
TEST_F(CardsTest, TheThirdQuoteCardCarriesTheAttributionFrom160)
{
    intro_part();
    EXPECT_EQ(buffer_copy(), screen_copy());
    EXPECT_EQ(std::vector<uint8_t>(768, 0), dac_copy());
    // Both start outside the row, so if no pixel is lit leftmost stays 320 and fails the check
    // against 166.
    int leftmost = 320, rightmost = -1;
    for (int y = 130; y < 136; ++y)
        for (int x = 0; x < 320; ++x)
            if (screenbuf[y * 320 + x] != 0) {
                leftmost = std::min(leftmost, x);
                rightmost = std::max(rightmost, x);
            }
    EXPECT_GE(leftmost, 160);
    // The first lit pixel may lie up to five columns right of 160, as a glyph's leading columns
    // can be blank.
    EXPECT_LT(leftmost, 166);
    EXPECT_LT(rightmost, 320);
}

TEST_F(CardsTest, TheAdvertisementShowsPicture23UnderItsText)
{
    load_pic("VELMARIK.22");
    mv_ad_part();
    const std::vector<uint8_t> image = picture("VELMARIK.23");
    EXPECT_EQ(buffer_copy(), screen_copy());
    EXPECT_TRUE(std::equal(image.begin(), image.begin() + 120 * 320, screenbuf)) << "the text starts at row 120";
    EXPECT_EQ(std::vector<uint8_t>(768, 0), dac_copy());
}

// As a viewer saw it: picture 22 goes white over several refreshes and the
// advertisement comes up out of the white over several more, since the
// palette loops take the time of their port accesses.
TEST_F(CardsTest, TheAdvertisementFlashesToWhiteAndComesUpOutOfItOverSeveralRefreshes)
{
    const scratch_folder scratch("advertisement");
    platform_config config;
    config.data_dir = VELMARIK_TEST_DATA_DIR;
    config.record_video = scratch / "card.y4m";
    config.record_width = 80;
    config.record_height = 50;
    start_parts_machine(config);
    // The part is entered with picture 22 in the slot and on the screen in its own colours, which
    // gives the brightness something to rise from.
    load_pic("VELMARIK.22");
    blitscreen(pcxbuf.image);
    setpalette(pcxbuf.palette, 0, 255);
    mv_ad_part();
    platform_reset_for_tests(platform_config{});

    const y4m_file video = parse_y4m(read_file(config.record_video));
    std::vector<double> luma;
    for (const std::string& frame : video.frames) {
        // Only the luma plane is averaged, the first 80 x 50 = 4000 bytes of a frame; the bytes
        // after it are colour.
        const auto plane = static_cast<ptrdiff_t>(video.width * video.height);
        luma.push_back(std::accumulate(frame.begin(), frame.begin() + plane, 0.0,
                                       [](double sum, char y) { return sum + static_cast<uint8_t>(y); }) /
                       static_cast<double>(plane));
    }
    ASSERT_FALSE(luma.empty());
    // max_element gives the first of equal maxima, so the climb is counted back from the first
    // whitest frame.
    const auto peak = static_cast<size_t>(std::max_element(luma.begin(), luma.end()) - luma.begin());
    EXPECT_GT(luma[peak], 230.0) << "white is 235";
    // Counts the unbroken steps of more than one level up to the peak: 100, 150, 200, 235 gives 3.
    // An abrupt cut to white would give 1.
    size_t rising = 0;
    while (rising < peak && luma[peak - rising - 1] + 1 < luma[peak - rising]) ++rising;
    size_t falling = 0;
    while (peak + falling + 1 < luma.size() && luma[peak + falling + 1] + 1 < luma[peak + falling]) ++falling;
    EXPECT_GE(rising, 5u);
    EXPECT_GE(falling, 5u);
}

struct card {
    const char* name;
    void (*show)();
};

// Gives show_pic the signature the table needs. The hold of one second keeps the slide up past the
// key due at 0.5 s.
void slide() { show_pic("VELMARIK.12", 1); }

const card cards[] = {{"show_pic", slide},
                      {"pictures", pictures},
                      {"intro_part", intro_part},
                      {"mod_credit", mod_credit},
                      {"mv_ad_part", mv_ad_part}};

// GoogleTest finds this by argument-dependent lookup and prints the name in place of raw bytes.
void PrintTo(const card& c, std::ostream* os) { *os << c.name; }

class KeysStayTest : public PartsTest, public ::testing::WithParamInterface<card> {};

TEST_P(KeysStayTest, KeysPressedMeanwhileStayWaiting)
{
    restart("0:a 0.5:b");
    GetParam().show();
    // Fatal when nothing waits, because the getch calls below need keys in the queue.
    ASSERT_TRUE(kbhit());
    EXPECT_EQ('a', getch());
    EXPECT_EQ('b', getch());
    EXPECT_FALSE(kbhit());
}

// The names become part of the test names, so they must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Cards, KeysStayTest, ::testing::ValuesIn(cards),
                         [](const ::testing::TestParamInfo<card>& info) { return info.param.name; });

}  // namespace
