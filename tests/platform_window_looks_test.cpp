// The window's looks as the viewer sees them, read back under Xvfb: drawn
// by OpenGL (Mesa's software rasteriser, forced) they match the CPU's
// drawing of the same look, to the byte for sharp, nearest and square and
// within rounding for crt; where OpenGL cannot be had, or fails in its
// set-up or in the middle of a run, the window draws on its surface, exactly
// the CPU's pictures.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

#include "platform/pc/machine.h"
#include "platform/platform.h"
#include "platform/window/sdl_picture.h"
#include "support/cpu_picture.h"
#include "support/xvfb.h"

namespace {

const std::vector<std::string> child_env = {"SDL_AUDIODRIVER=dummy", "ASAN_OPTIONS=detect_leaks=0",
                                            "VELMARIK_FORCE_GL=1"};

// How the window draws under each OpenGL, and so which drawing the child
// expects: Mesa's own; an ES 3.0 context where desktop OpenGL is older than
// 3.3; none at all; and OpenGL failing in its set-up (no driver for the
// display: the X server refuses the context with a protocol error), which
// leaves the drawing to the CPU as a refused OpenGL does.
struct drawing_case {
    const char* name;
    std::vector<std::string> env;
    const char* drawing;
};

void PrintTo(const drawing_case& c, std::ostream* os) { *os << c.name; }

const drawing_case drawing_cases[] = {
    {"Mesa", {}, "opengl"},
    {"OlderThan33", {"MESA_GL_VERSION_OVERRIDE=3.0"}, "opengl es"},
    {"NoOpenGL",
     {"SDL_OPENGL_LIBRARY=/nonexistent/libGL.so.1", "SDL_VIDEO_EGL_DRIVER=/nonexistent/libEGL.so.1"},
     "surface"},
    {"NoDriverForTheDisplay", {"LIBGL_DRIVERS_PATH=/nonexistent"}, "surface"},
};

class WindowLooks : public ::testing::TestWithParam<drawing_case> {};

TEST_P(WindowLooks, DrawEachLookAsTheCpuDoes)
{
    if (in_xvfb_child()) GTEST_SKIP();
    if (!xvfb_installed()) GTEST_SKIP() << "Xvfb is not installed";
    std::vector<std::string> env = child_env;
    env.insert(env.end(), GetParam().env.begin(), GetParam().env.end());
    env.push_back(std::string("VELMARIK_EXPECT_DRAWING=") + GetParam().drawing);
    expect_passing_under_xvfb("WindowLooksChild.*", 1, env, 120);
}

INSTANTIATE_TEST_SUITE_P(Drawings, WindowLooks, ::testing::ValuesIn(drawing_cases),
                         [](const ::testing::TestParamInfo<drawing_case>& info) {
                             return std::string(info.param.name);
                         });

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
    platform_reset_for_tests(platform_config{});
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    window_state w;
    ASSERT_TRUE(open_window(w, platform_config{})) << SDL_GetError();
    EXPECT_STREQ(window_drawing(w), std::getenv("VELMARIK_EXPECT_DRAWING"));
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

        const picture_difference d = compare_pictures(shown, cpu_picture(view, c.look, out_w, out_h));
        EXPECT_LE(d.worst, c.tolerance) << "look " << static_cast<int>(c.look) << ", mode " << c.mode << ", " << c.width
                                        << "x" << c.height << ": " << d.differing << " pixels differ";
    }
    close_window(w);
    SDL_Quit();
}

// OpenGL failing in the middle of a run, as a lost context or a driver's
// fault shows (here an error of our own making in the window's context),
// gives the picture to the CPU from the next one on.
TEST(WindowLooks, OpenGLFailingMidRunGivesWayToTheCpu)
{
    if (in_xvfb_child()) GTEST_SKIP();
    if (!xvfb_installed()) GTEST_SKIP() << "Xvfb is not installed";
    expect_passing_under_xvfb("WindowFailingOpenGLChild.*", 1, child_env, 120);
}

TEST(WindowFailingOpenGLChild, TheSurfaceTakesOver)
{
    if (!in_xvfb_child()) GTEST_SKIP() << "runs under Xvfb only";
    platform_reset_for_tests(platform_config{});
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    window_state w;
    ASSERT_TRUE(open_window(w, platform_config{})) << SDL_GetError();
    ASSERT_STREQ(window_drawing(w), "opengl");
    const screen_view view = sample(0x13);
    present(w, view);
    using bind_texture = void (*)(unsigned target, unsigned texture);
    const auto bind = reinterpret_cast<bind_texture>(SDL_GL_GetProcAddress("glBindTexture"));
    ASSERT_NE(bind, nullptr);
    bind(0xFFFF, 0);  // no such target: GL_INVALID_ENUM
    present(w, view);
    EXPECT_STREQ(window_drawing(w), "surface");
    present(w, view);
    std::vector<uint32_t> shown;
    int out_w = 0;
    int out_h = 0;
    ASSERT_TRUE(read_window(w, shown, out_w, out_h));
    const picture_difference d = compare_pictures(shown, cpu_picture(view, w.scale, out_w, out_h));
    EXPECT_EQ(d.differing, 0u);
    close_window(w);
    SDL_Quit();
}

}  // namespace
