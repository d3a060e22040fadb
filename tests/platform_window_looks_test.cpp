// The window's looks as the viewer sees them, read back under Xvfb: drawn
// by OpenGL (Mesa's software rasteriser, forced) they match the CPU's
// drawing of the same look, to the byte for sharp, nearest and square and
// within rounding for crt; where OpenGL cannot be had the window draws on
// its surface, exactly the CPU's pictures.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/look/draw_look.h"
#include "platform/look/placement.h"
#include "platform/pc/clock.h"
#include "platform/pc/machine.h"
#include "platform/pc/render.h"
#include "platform/platform.h"
#include "platform/window/sdl_picture.h"
#include "support/xvfb.h"

namespace {

const std::vector<std::string> child_env = {"SDL_AUDIODRIVER=dummy", "ASAN_OPTIONS=detect_leaks=0",
                                            "VELMARIK_FORCE_GL=1"};

TEST(WindowLooks, OpenGLDrawsEachLookAsTheCpuDoes)
{
    if (in_xvfb_child()) GTEST_SKIP();
    if (!xvfb_installed()) GTEST_SKIP() << "Xvfb is not installed";
    expect_passing_under_xvfb("WindowLooksChild.*", 1, child_env, 120);
}

// Where desktop OpenGL is older than 3.3, an ES 3.0 context.
TEST(WindowLooks, OpenGLEsDrawsThemToo)
{
    if (in_xvfb_child()) GTEST_SKIP();
    if (!xvfb_installed()) GTEST_SKIP() << "Xvfb is not installed";
    std::vector<std::string> env = child_env;
    env.push_back("MESA_GL_VERSION_OVERRIDE=3.0");
    env.push_back("VELMARIK_EXPECT_DRAWING=opengl es");
    expect_passing_under_xvfb("WindowLooksChild.*", 1, env, 120);
}

TEST(WindowLooks, WithoutOpenGLTheSurfaceDrawsThem)
{
    if (in_xvfb_child()) GTEST_SKIP();
    if (!xvfb_installed()) GTEST_SKIP() << "Xvfb is not installed";
    std::vector<std::string> env = child_env;
    env.push_back("SDL_OPENGL_LIBRARY=/nonexistent/libGL.so.1");
    env.push_back("SDL_VIDEO_EGL_DRIVER=/nonexistent/libEGL.so.1");
    env.push_back("VELMARIK_EXPECT_DRAWING=surface");
    expect_passing_under_xvfb("WindowLooksChild.*", 1, env, 120);
}

// Mode 13h with gradients, edges of every kind and a palette of every
// level; the text screen with every attribute.
screen_view sample(int mode)
{
    screen_view view{};
    view.mode = mode;
    for (int y = 0; y < SCREEN_HEIGHT; ++y)
        for (int x = 0; x < SCREEN_WIDTH; ++x)
            view.memory[y * SCREEN_WIDTH + x] = static_cast<uint8_t>(x < 100   ? y
                                                                     : x < 200 ? ((x / 3 + y / 2) % 2) * 255
                                                                               : (x * 7 + y * 13) % 256);
    for (int i = 0; i < 256; ++i) {
        view.dac[3 * i] = static_cast<uint8_t>(i / 4);
        view.dac[3 * i + 1] = static_cast<uint8_t>((i * 5) % 64);
        view.dac[3 * i + 2] = static_cast<uint8_t>(63 - i / 4);
    }
    for (int i = 0; i < TEXT_COLUMNS * TEXT_ROWS; ++i)
        view.cells[i] = static_cast<uint16_t>((i * 37 % 128) << 8 | (i % 2 ? 0xC4 : 'A' + i % 26));
    view.cursor_col = 3;
    view.cursor_row = 2;
    return view;
}

struct look_case {
    scale_mode look;
    int mode;
    int width;
    int height;
    int tolerance;  // in levels of a channel
};

// The window's size of each case: the crt look with beam lines (1200 rows)
// and without (960), the others at a whole multiple and between.
const look_case cases[] = {
    {scale_mode::crt, 0x13, 1600, 1200, 2},    {scale_mode::crt, 0x03, 1600, 1200, 2},
    {scale_mode::crt, 0x13, 1300, 1000, 2},    {scale_mode::crt, 0x03, 1300, 1000, 2},
    {scale_mode::sharp, 0x13, 1000, 700, 0},   {scale_mode::sharp, 0x03, 1600, 1200, 0},
    {scale_mode::nearest, 0x13, 1000, 700, 0}, {scale_mode::nearest, 0x03, 1300, 1000, 0},
    {scale_mode::square, 0x13, 1300, 1000, 0}, {scale_mode::square, 0x03, 1600, 1200, 0},
};

TEST(WindowLooksChild, ReadBackMatchesTheCpu)
{
    if (!in_xvfb_child()) GTEST_SKIP() << "runs under Xvfb only";
    const char* expect = std::getenv("VELMARIK_EXPECT_DRAWING");
    platform_reset_for_tests(platform_config{});
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    window_state w;
    ASSERT_TRUE(open_window(w, platform_config{})) << SDL_GetError();
    EXPECT_STREQ(window_drawing(w), expect ? expect : "opengl");
    for (const look_case& c : cases) {
        w.scale = c.look;
        SDL_SetWindowSize(w.window, c.width, c.height);
        // The X server's word that the window has its size; the drawable
        // follows at the next picture shown.
        for (int tries = 0; tries < 200; ++tries) {
            SDL_PumpEvents();
            int now_w = 0;
            int now_h = 0;
            SDL_GetWindowSize(w.window, &now_w, &now_h);
            if (now_w == c.width && now_h == c.height) break;
            SDL_Delay(10);
        }
        const screen_view view = sample(c.mode);
        present(w, view);
        present(w, view);
        std::vector<uint32_t> shown;
        int out_w = 0;
        int out_h = 0;
        ASSERT_TRUE(read_window(w, shown, out_w, out_h));
        ASSERT_EQ(out_w, c.width);
        ASSERT_EQ(out_h, c.height);

        std::vector<uint32_t> pixels(TEXT_WIDTH * TEXT_HEIGHT);
        view_to_xrgb(view, blink_phase_at(clock_now_ns()), pixels.data());
        const int src_w = view_width(view);
        const int src_h = view_height(view);
        const picture_placement p = place_picture(c.look, out_w, out_h, src_w, src_h);
        std::vector<uint32_t> expected(shown.size(), 0);
        draw_look(c.look, pixels.data(), src_w, src_h, expected.data() + p.y * out_w + p.x, out_w, p.w, p.h);

        int worst = 0;
        size_t differing = 0;
        for (size_t i = 0; i < shown.size(); ++i) {
            int d = 0;
            for (int shift : {16, 8, 0})
                d = std::max(d, std::abs(static_cast<int>(shown[i] >> shift & 0xFF) -
                                         static_cast<int>(expected[i] >> shift & 0xFF)));
            worst = std::max(worst, d);
            differing += d != 0;
        }
        EXPECT_LE(worst, c.tolerance) << "look " << static_cast<int>(c.look) << ", mode " << c.mode << ", " << c.width
                                      << "x" << c.height << ": " << differing << " pixels differ";
    }
    close_window(w);
    SDL_Quit();
}

}  // namespace
