// --record-look: each recorded frame drawn as the window draws the whole
// frame in that look.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "platform/look/draw_look.h"
#include "platform/options.h"
#include "platform/pc/clock.h"
#include "platform/pc/vga.h"
#include "platform/record/y4m_writer.h"
#include "support/display_refresh.h"
#include "support/files.h"
#include "support/png_pixels.h"
#include "support/recorded_program.h"
#include "support/scratch_folder.h"
#include "support/test_machine.h"
#include "support/y4m.h"

namespace {

// --record-look draws each frame as the window would draw the whole frame:
// the crt look with its beam lines, and a look below its threshold.
TEST(Recording, AFrameInALookIsTheSnapshotDrawnInThatLook)
{
    // Each size is 4:3. One path from look name to pixels is tested per row, and the look name
    // also labels a failing frame.
    struct look_case {
        const char* look;
        scale_mode mode;
        int w;
        int h;
    } cases[] = {{"crt", scale_mode::crt, 1600, 1200},
                 {"crt", scale_mode::crt, 640, 480},
                 {"sharp", scale_mode::sharp, 1000, 750}};
    for (const look_case& c : cases) {
        // A new folder for each case keeps one look's video and snapshots from being read as the
        // next one's. `dir` refers into `scratch`, so it is valid only within this pass of the
        // loop.
        const scratch_folder scratch("record");
        const std::string& dir = scratch.path;
        platform_config config = test_machine_config();
        config.record_video = dir + "/v.y4m";
        config.record_width = c.w;
        config.record_height = c.h;
        command_line parsed;
        const char* argv[] = {"velmarik", "--record-video", "v.y4m", "--record-look", c.look};
        std::ostringstream out, err;
        // The real parser turns the look's name into a mode. -1 is the result wanted here, not an
        // error, and only `record_look` is taken over: the "v.y4m" in `argv` is not the path that
        // gets recorded.
        ASSERT_EQ(parse_command_line(5, argv, parsed, out, err), -1) << err.str();
        config.record_look = parsed.config.record_look;
        ASSERT_EQ(config.record_look, c.mode);
        // Each number serves three times: as the snapshot's moment, in its file name and as the
        // index of the video frame to compare.
        const int64_t wanted[] = {1, 6};
        for (int64_t k : wanted)
            config.snapshots.push_back(
                {static_cast<double>(refresh_start_ns(k)) / 1e9, dir + "/s" + std::to_string(k) + ".png"});
        const run_result r = run_captured(config, text_then_pattern<4, 4>);
        ASSERT_EQ(r.status, 0) << r.err;
        const y4m_file video = parse_y4m(read_file(config.record_video));
        for (int64_t k : wanted) {
            int w = 0, h = 0;
            const std::vector<uint32_t> shot = read_png(dir + "/s" + std::to_string(k) + ".png", w, h);
            // An unreadable snapshot gives no pixels, so stop before its data is handed to
            // `draw_look`.
            ASSERT_FALSE(shot.empty()) << k;
            std::vector<uint32_t> drawn(static_cast<size_t>(c.w) * c.h);
            draw_look(c.mode, shot.data(), w, h, drawn.data(), c.w, c.w, c.h);
            // The planes of a 640x480 frame take 307200 luma bytes and twice 76800 chroma bytes,
            // 460800 in all.
            std::string expected(y4m_frame_bytes(c.w, c.h), '\0');
            xrgb_to_ycbcr420(drawn.data(), c.w, c.h, reinterpret_cast<uint8_t*>(expected.data()));
            ASSERT_LT(static_cast<size_t>(k), video.frames.size());
            EXPECT_TRUE(video.frames[static_cast<size_t>(k)] == expected) << c.look << " frame " << k;
        }
    }
}

}  // namespace
