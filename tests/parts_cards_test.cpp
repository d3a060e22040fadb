// The picture slides and the title cards: what each leaves on the screen
// and in the picture slot, how long a slide is held, and that none of them
// reads a key.
#include "support/parts_fixture.h"

#include <algorithm>

#include "platform/pc/clock.h"
#include "platform/pc/keyboard.h"

namespace {

using parts_test::PartsTest;

using SlidesTest = PartsTest;

std::vector<uint8_t> picture(const char* name)
{
    pcx_struct pic = {};
    pcx loader;
    EXPECT_EQ(0, loader.load(name, &pic)) << name;
    std::vector<uint8_t> image(pic.image, pic.image + parts_test::FRAME_BYTES);
    delete[] pic.image;
    return image;
}

TEST_F(SlidesTest, ASlideLeavesItsPictureOnTheScreenAndInTheSlotWithTheColoursBlack)
{
    std::memset(screenbuf, 7, parts_test::FRAME_BYTES);
    show_pic("VELMARIK.11", 0);
    const std::vector<uint8_t> image = picture("VELMARIK.11");
    EXPECT_EQ(image, image_copy());
    EXPECT_EQ(image, screen_copy());
    EXPECT_EQ(std::vector<uint8_t>(768, 0), dac_copy());
    EXPECT_EQ(std::vector<uint8_t>(parts_test::FRAME_BYTES, 7), buffer_copy()) << "screenbuf is not used";
}

TEST_F(SlidesTest, ASlideIsHeldForItsSecondsBetweenTheFades)
{
    const int64_t start = clock_now_ns();
    show_pic("VELMARIK.10", 0);
    const int64_t fades = clock_now_ns() - start;
    EXPECT_LT(fades, 2000000000) << "two fades of 64 retraces";
    show_pic("VELMARIK.10", 3);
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
    int leftmost = 320, rightmost = -1;
    for (int y = 130; y < 136; ++y)
        for (int x = 0; x < 320; ++x)
            if (screenbuf[y * 320 + x] != 0) {
                leftmost = std::min(leftmost, x);
                rightmost = std::max(rightmost, x);
            }
    EXPECT_GE(leftmost, 160);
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

struct card {
    const char* name;
    void (*show)();
};

void slide() { show_pic("VELMARIK.12", 1); }

const card cards[] = {{"show_pic", slide},
                      {"pictures", pictures},
                      {"intro_part", intro_part},
                      {"mod_credit", mod_credit},
                      {"mv_ad_part", mv_ad_part}};

void PrintTo(const card& c, std::ostream* os) { *os << c.name; }

class KeysStayTest : public PartsTest, public ::testing::WithParamInterface<card> {};

TEST_P(KeysStayTest, KeysPressedMeanwhileStayWaiting)
{
    restart("0:a 0.5:b");
    GetParam().show();
    ASSERT_TRUE(kbhit());
    EXPECT_EQ('a', getch());
    EXPECT_EQ('b', getch());
    EXPECT_FALSE(kbhit());
}

INSTANTIATE_TEST_SUITE_P(Cards, KeysStayTest, ::testing::ValuesIn(cards),
                         [](const ::testing::TestParamInfo<card>& info) { return info.param.name; });

}  // namespace
