// The video recording, a Y4M stream: its header and one frame per refresh
// at every size, each frame the snapshot of its time scaled, BT.601 colours
// in limited range, and the scaling that keeps pixels and drops the ninth
// text column.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/pc/clock.h"
#include "platform/pc/config.h"
#include "platform/pc/pacing.h"
#include "platform/pc/textcon.h"
#include "platform/pc/vga.h"
#include "platform/record/picture_resize.h"
#include "platform/record/y4m_writer.h"
#include "support/display_refresh.h"
#include "support/files.h"
#include "support/png_pixels.h"
#include "support/recorded_program.h"
#include "support/scratch_folder.h"
#include "support/test_machine.h"
#include "support/y4m.h"

namespace {

TEST(Recording, HeaderAndOneFramePerRefreshAtEverySize)
{
    const struct {
        int w, h;
        const char* header;
    } cases[] = {
        {640, 400, "YUV4MPEG2 W640 H400 F125875:1796 Ip A5:6 C420jpeg XCOLORRANGE=LIMITED"},
        {320, 200, "YUV4MPEG2 W320 H200 F125875:1796 Ip A5:6 C420jpeg XCOLORRANGE=LIMITED"},
        {720, 400, "YUV4MPEG2 W720 H400 F125875:1796 Ip A20:27 C420jpeg XCOLORRANGE=LIMITED"},
        {1280, 720, "YUV4MPEG2 W1280 H720 F125875:1796 Ip A3:4 C420jpeg XCOLORRANGE=LIMITED"},
        {32, 20, "YUV4MPEG2 W32 H20 F125875:1796 Ip A5:6 C420jpeg XCOLORRANGE=LIMITED"},
    };
    const scratch_folder scratch("record");
    const std::string& dir = scratch.path;
    for (const auto& c : cases) {
        platform_config config = test_machine_config();
        config.record_video = dir + "/v.y4m";
        config.record_width = c.w;
        config.record_height = c.h;
        const run_result r = run_captured(config, [](int, char**) {
            con_printf("text first");
            wait_seconds(1);
            vga_set_mode(0x13);
            vga_wait_retrace();
            return 0;
        });
        ASSERT_EQ(r.status, 0) << r.err;
        const std::string data = read_file(config.record_video);
        const y4m_file f = parse_y4m(data);
        EXPECT_EQ(f.header, c.header);
        EXPECT_EQ(y4m_header(c.w, c.h), std::string(c.header) + "\n");
        // The run ended at refresh 71's start: frames for refreshes 0 to 71.
        EXPECT_EQ(f.frames.size(), 72u) << c.w << "x" << c.h;
        EXPECT_EQ(data.size(), f.header.size() + 1 + 72 * (6 + static_cast<size_t>(c.w) * c.h * 3 / 2));
    }
}

TEST(Recording, AFrameIsTheSnapshotOfItsTimeScaled)
{
    // Text with a blinking cursor for 30 refreshes, then graphics that change
    // at every refresh.
    const scratch_folder scratch("record");
    const std::string& dir = scratch.path;
    platform_config config = test_machine_config();
    config.record_video = dir + "/v.y4m";
    const int64_t wanted[] = {3, 9, 29, 45, 60, 61};
    for (int64_t k : wanted)
        config.snapshots.push_back(
            {static_cast<double>(refresh_start_ns(k)) / 1e9, dir + "/s" + std::to_string(k) + ".png"});
    const run_result r = run_captured(config, text_then_pattern<30, 40>);
    ASSERT_EQ(r.status, 0) << r.err;
    const y4m_file video = parse_y4m(read_file(config.record_video));
    for (int64_t k : wanted) {
        int w = 0, h = 0;
        const std::vector<uint32_t> shot = read_png(dir + "/s" + std::to_string(k) + ".png", w, h);
        ASSERT_FALSE(shot.empty()) << k;
        EXPECT_EQ(w, k < 30 ? 720 : 320);
        std::vector<uint32_t> scaled(640 * 400);
        resize_xrgb(shot.data(), w, h, scaled.data(), 640, 400);
        std::string expected(y4m_frame_bytes(640, 400), '\0');
        xrgb_to_ycbcr420(scaled.data(), 640, 400, reinterpret_cast<uint8_t*>(expected.data()));
        ASSERT_LT(static_cast<size_t>(k), video.frames.size());
        EXPECT_TRUE(video.frames[static_cast<size_t>(k)] == expected) << "frame " << k;
    }
    // Neighbouring graphics frames differ: each refresh has its own frame.
    EXPECT_NE(video.frames[60], video.frames[61]);
}

TEST(Recording, ColoursAreBt601InLimitedRange)
{
    const struct {
        uint32_t rgb;
        ycbcr expected;
    } cases[] = {
        {0x000000, {16, 128, 128}}, {0xFFFFFF, {235, 128, 128}}, {0xFF0000, {81, 90, 240}},
        {0x00FF00, {145, 54, 34}},  {0x0000FF, {41, 240, 110}},  {0x808080, {126, 128, 128}},
    };
    for (const auto& c : cases) {
        const ycbcr got = xrgb_to_ycbcr(c.rgb);
        EXPECT_EQ(got.y, c.expected.y) << std::hex << c.rgb;
        EXPECT_EQ(got.cb, c.expected.cb) << std::hex << c.rgb;
        EXPECT_EQ(got.cr, c.expected.cr) << std::hex << c.rgb;
    }
    // A 2x2 block's chroma is that of its average colour; luma stays per pixel.
    const uint32_t block[4] = {0xFF0000, 0x0000FF, 0xFF0000, 0x0000FF};
    uint8_t planes[6];
    xrgb_to_ycbcr420(block, 2, 2, planes);
    const ycbcr mix = xrgb_to_ycbcr(0x800080);
    EXPECT_EQ(planes[0], 81);
    EXPECT_EQ(planes[1], 41);
    EXPECT_NEAR(planes[4], mix.cb, 1);
    EXPECT_NEAR(planes[5], mix.cr, 1);
}

TEST(Recording, ScalingKeepsPixelsAndDropsTheNinthTextColumn)
{
    // 3x2 doubled, a 9-pixel cell to 8 and a 2x2 box averaged.
    const uint32_t small[6] = {1, 2, 3, 4, 5, 6};
    uint32_t doubled[24];
    resize_xrgb(small, 3, 2, doubled, 6, 4);
    const uint32_t want_doubled[24] = {1, 1, 2, 2, 3, 3, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 4, 4, 5, 5, 6, 6};
    EXPECT_TRUE(std::equal(doubled, doubled + 24, want_doubled));
    uint32_t cells[18];
    for (uint32_t i = 0; i < 18; ++i) cells[i] = i;
    uint32_t narrow[16];
    resize_xrgb(cells, 18, 1, narrow, 16, 1);
    const uint32_t want_narrow[16] = {0, 1, 2, 3, 4, 5, 6, 7, 9, 10, 11, 12, 13, 14, 15, 16};
    EXPECT_TRUE(std::equal(narrow, narrow + 16, want_narrow));
    const uint32_t box[4] = {0x000000, 0x0000FF, 0x00FF00, 0xFF0000};
    uint32_t one = 0;
    resize_xrgb(box, 2, 2, &one, 1, 1);
    EXPECT_EQ(one, 0x404040u);
}

}  // namespace
