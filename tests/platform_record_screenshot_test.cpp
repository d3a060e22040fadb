// Screenshots: numbered names that count on and never overwrite, the exact
// picture and the view, each in its size and the screen's own colours.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/pc/machine.h"
#include "platform/pc/render.h"
#include "platform/record/screenshot.h"
#include "support/files.h"
#include "support/png_pixels.h"
#include "support/scratch_folder.h"

namespace fs = std::filesystem;

namespace {

// A known mode 13h screen: pixel i has colour i modulo 256, and the palette values stay in the
// DAC's range of 0 to 63. The large view is static, thus off the stack, and cleared on each call;
// callers get a copy they may change.
screen_view graphics_view()
{
    static screen_view view;
    view = {};
    view.mode = 0x13;
    for (int i = 0; i < 64000; ++i) view.memory[i] = static_cast<uint8_t>(i);
    for (int i = 0; i < 768; ++i) view.dac[i] = static_cast<uint8_t>(i % 64);
    return view;
}

// A number counts as taken if either of its two names exists: 1 by a picture, 2 by a view alone,
// so the first pair gets 3.
TEST(Screenshot, NamesCountOnAndNeverOverwrite)
{
    const scratch_folder scratch("record");
    const std::string& dir = scratch.path;
    write_file(dir + "/velmarik-0001.png", "mine");
    write_file(dir + "/velmarik-0002-view.png", "mine too");
    screen_view view = graphics_view();
    std::string names;
    std::string error;
    ASSERT_TRUE(write_screenshot(dir, view, {true, true}, names, error)) << error;
    EXPECT_EQ(names, "velmarik-0003.png and velmarik-0003-view.png");
    // Only the mode changes; the same memory is now drawn as a text screen, 80 by 25 cells of 9x16
    // pixels, which gives 720x400.
    view.mode = 0x03;
    ASSERT_TRUE(write_screenshot(dir, view, {true, true}, names, error)) << error;
    EXPECT_EQ(names, "velmarik-0004.png and velmarik-0004-view.png");
    EXPECT_EQ(read_file(dir + "/velmarik-0001.png"), "mine");
    EXPECT_EQ(read_file(dir + "/velmarik-0002-view.png"), "mine too");
    // The picture's name for number 2 was free, yet it must stay unused, as a pair shares one
    // number.
    EXPECT_FALSE(fs::exists(dir + "/velmarik-0002.png"));
    const struct {
        const char* name;
        int w, h;
    } sizes[] = {{"velmarik-0003.png", 320, 200},
                 {"velmarik-0003-view.png", 640, 480},
                 {"velmarik-0004.png", 720, 400},
                 {"velmarik-0004-view.png", 720, 540}};
    for (const auto& s : sizes) {
        int w = 0, h = 0;
        const std::vector<uint32_t> pixels = read_png(dir + "/" + s.name, w, h);
        EXPECT_EQ(w, s.w) << s.name;
        EXPECT_EQ(h, s.h) << s.name;
    }
    // The exact picture holds the screen's own colours.
    int w = 0, h = 0;
    const std::vector<uint32_t> pixels = read_png(dir + "/velmarik-0003.png", w, h);
    uint32_t colours[256];
    // `view` is in text mode by now, but its palette is still the one that picture 3 was drawn
    // with.
    dac_to_xrgb(view.dac, colours);
    ASSERT_EQ(pixels.size(), 64000u);
    // Pixel 1000 holds colour 232, past the first run of 256, so the wrapped index is tested too.
    EXPECT_EQ(pixels[1000], colours[1000 % 256]);
    // A folder that does not exist is an error that names it.
    EXPECT_FALSE(write_screenshot(dir + "/missing", view, {true, true}, names, error));
    EXPECT_NE(error.find("missing"), std::string::npos) << error;
}

}  // namespace
