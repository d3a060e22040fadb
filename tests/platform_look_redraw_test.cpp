// A look drawn again into the target that holds the last picture redraws
// only the rows whose source rows changed: the result is always the
// picture drawn afresh, the rows it reports cover every row that changed,
// and a target it does not hold is drawn whole.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/look/draw_look.h"
#include "platform/look/looks.h"

namespace {

// Runs of a few colours with single pixels between, as the demo's
// pictures have (the looks' runs of equal pixels and their edges), and a
// band of noise, where every pixel differs from its neighbours.
struct picture {
    int w, h;
    std::vector<uint8_t> indexes;
    std::vector<uint32_t> palette;

    picture(int width, int height) : w(width), h(height), indexes(static_cast<size_t>(w) * h), palette(256)
    {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                indexes[static_cast<size_t>(y) * w + x] = static_cast<uint8_t>(
                    x % 13 == 0 || (y >= h / 2 && y < h / 2 + h / 10) ? (x * 7 + y * 3) % 256 : (x / 9 + y / 5) % 6);
        for (int i = 0; i < 256; ++i)
            palette[static_cast<size_t>(i)] = static_cast<uint32_t>((i * 37) % 256) << 16 |
                                              static_cast<uint32_t>((i * 101) % 256) << 8 |
                                              static_cast<uint32_t>(255 - i);
    }

    std::vector<uint32_t> pixels() const
    {
        std::vector<uint32_t> p(indexes.size());
        for (size_t i = 0; i < p.size(); ++i) p[i] = palette[indexes[i]];
        return p;
    }
};

struct change {
    const char* name;
    std::function<void(picture&)> apply;
};

const change changes[] = {
    {"nothing", [](picture&) {}},
    {"one pixel of the first row", [](picture& p) { p.indexes[5] ^= 1; }},
    {"the last pixel", [](picture& p) { p.indexes.back() ^= 2; }},
    {"one row alone",
     [](picture& p) {
         for (int x = 0; x < p.w; ++x) p.indexes[static_cast<size_t>(p.h / 2) * p.w + x] = 200;
     }},
    {"a band of rows",
     [](picture& p) {
         for (int y = p.h / 4; y < p.h / 3; ++y)
             for (int x = p.w / 3; x < p.w / 2; ++x) p.indexes[static_cast<size_t>(y) * p.w + x] ^= 0x55;
     }},
    {"one palette entry", [](picture& p) { p.palette[3] ^= 0x102030; }},
    {"the whole palette",
     [](picture& p) {
         for (uint32_t& c : p.palette) c = ~c & 0xFFFFFF;
     }},
};

struct size_case {
    scale_mode look;
    int src_w, src_h, dest_w, dest_h;
};

std::string name(const size_case& c)
{
    return std::string(look_of(c.look).name) + " " + std::to_string(c.src_w) + "x" + std::to_string(c.src_h) + " to " +
           std::to_string(c.dest_w) + "x" + std::to_string(c.dest_h);
}

// Whole multiples, blends across and down, odd sizes, the crt look with
// its beam lines and without (softened sharp), the text screen's size.
const size_case sizes[] = {
    {scale_mode::sharp, 320, 200, 960, 720},    {scale_mode::sharp, 320, 200, 1001, 751},
    {scale_mode::nearest, 320, 200, 1001, 751}, {scale_mode::nearest, 720, 400, 960, 720},
    {scale_mode::crt, 320, 200, 1600, 1200},    {scale_mode::crt, 720, 400, 1601, 1201},
    {scale_mode::crt, 320, 200, 960, 720},      {scale_mode::crt, 320, 200, 333, 251},
};

constexpr uint32_t UNTOUCHED = 0xDEADBEEF;

TEST(LookRedraw, DrawingAgainGivesThePictureDrawnAfresh)
{
    for (const size_case& c : sizes)
        for (const change& ch : changes) {
            const std::string what = name(c) + ", " + ch.name;
            picture pic(c.src_w, c.src_h);
            // A pitch wider than the picture: nothing outside it is written.
            const int pitch = c.dest_w + 5;
            std::vector<uint32_t> target(static_cast<size_t>(pitch) * c.dest_h, UNTOUCHED);
            look_memory memory;
            std::vector<uint32_t> pixels = pic.pixels();
            const look_drawn first =
                draw_look(c.look, pixels.data(), c.src_w, c.src_h, target.data(), pitch, c.dest_w, c.dest_h, memory);
            EXPECT_TRUE(first.fresh) << what;
            EXPECT_EQ(first.rows.first, 0) << what;
            EXPECT_EQ(first.rows.end, c.dest_h) << what;
            const std::vector<uint32_t> before = target;

            ch.apply(pic);
            pixels = pic.pixels();
            const look_drawn again =
                draw_look(c.look, pixels.data(), c.src_w, c.src_h, target.data(), pitch, c.dest_w, c.dest_h, memory);
            EXPECT_FALSE(again.fresh) << what;
            std::vector<uint32_t> afresh(target.size(), UNTOUCHED);
            draw_look(c.look, pixels.data(), c.src_w, c.src_h, afresh.data(), pitch, c.dest_w, c.dest_h);
            ASSERT_EQ(target, afresh) << what;
            for (int y = 0; y < c.dest_h; ++y) {
                const auto row = [&](const std::vector<uint32_t>& v) {
                    return std::vector<uint32_t>(v.begin() + static_cast<ptrdiff_t>(y) * pitch,
                                                 v.begin() + static_cast<ptrdiff_t>(y + 1) * pitch);
                };
                if (row(before) != row(target))
                    ASSERT_TRUE(y >= again.rows.first && y < again.rows.end) << what << ": row " << y;
            }
        }
}

TEST(LookRedraw, ATargetItDoesNotHoldIsDrawnWhole)
{
    const picture pic(320, 200);
    const std::vector<uint32_t> pixels = pic.pixels();
    look_memory memory;
    std::vector<uint32_t> a(960 * 720);
    std::vector<uint32_t> b(960 * 720);
    draw_look(scale_mode::crt, pixels.data(), 320, 200, a.data(), 960, 960, 720, memory);
    // Another buffer, another look, another size, or a memory forgotten:
    // the same picture is drawn whole all the same.
    const auto whole = [&](scale_mode look, uint32_t* dest, int w, int h) {
        std::fill(dest, dest + static_cast<ptrdiff_t>(w) * h, UNTOUCHED);
        const look_drawn d = draw_look(look, pixels.data(), 320, 200, dest, w, w, h, memory);
        std::vector<uint32_t> afresh(static_cast<size_t>(w) * h);
        draw_look(look, pixels.data(), 320, 200, afresh.data(), w, w, h);
        return d.fresh && d.rows.first == 0 && d.rows.end == h && std::equal(afresh.begin(), afresh.end(), dest);
    };
    EXPECT_TRUE(whole(scale_mode::crt, b.data(), 960, 720));
    EXPECT_TRUE(whole(scale_mode::sharp, b.data(), 960, 720));
    EXPECT_TRUE(whole(scale_mode::sharp, b.data(), 900, 700));
    memory = {};
    EXPECT_TRUE(whole(scale_mode::sharp, b.data(), 900, 700));
}

}  // namespace
