// The picture's place in the window as the X server shows it, read back
// from the screen under Xvfb servers with no window manager: full screen on
// small, common and huge screens fills the screen, centred, whichever way
// the window draws, and F11 gives the window its size back; a window
// resized past the largest picture is drawn anew; the pointer is hidden in
// full screen, and in a window once it has not moved for a while.
#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "platform/look/placement.h"
#include "platform/pc/keyboard.h"
#include "platform/pc/keyscript.h"
#include "platform/pc/machine.h"
#include "platform/pc/pacing.h"
#include "platform/pc/vga.h"
#include "platform/platform.h"
#include "support/cpu_picture.h"
#include "support/xvfb.h"

// Last: Xlib's macros (None, Bool, True) would break the headers above.
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

using steady = std::chrono::steady_clock;

// A guard against a hang while the window settles, not a measure.
constexpr auto SETTLE_LIMIT = std::chrono::seconds(20);

const std::vector<std::string> child_env = {"SDL_AUDIODRIVER=dummy", "ASAN_OPTIONS=detect_leaks=0"};

struct screen_case {
    const char* name;
    const char* screen;  // Xvfb's WxHxDEPTH
    bool opengl;         // drawn through OpenGL (forced), else on the surface
};

void PrintTo(const screen_case& c, std::ostream* os) { *os << c.name; }

// A screen smaller than the window's first size, the tests' usual one, and
// an 8K one; each drawn both ways.
const screen_case screen_cases[] = {
    {"Small", "320x200x24", false},         {"SmallOpenGL", "320x200x24", true}, {"Common", "1280x1024x24", false},
    {"CommonOpenGL", "1280x1024x24", true}, {"Huge", "7680x4320x24", false},     {"HugeOpenGL", "7680x4320x24", true},
};

std::vector<std::string> env_for(bool opengl)
{
    std::vector<std::string> env = child_env;
    if (opengl) env.push_back("VELMARIK_FORCE_GL=1");
    return env;
}

class WindowFullScreen : public ::testing::TestWithParam<screen_case> {};

TEST_P(WindowFullScreen, FillsTheScreenCentredWithoutThePointer)
{
    if (in_xvfb_child()) GTEST_SKIP();
    if (!xvfb_installed()) GTEST_SKIP() << "Xvfb is not installed";
    expect_passing_under_xvfb("WindowFullScreenChild.*", 1, env_for(GetParam().opengl), 120, GetParam().screen);
}

INSTANTIATE_TEST_SUITE_P(Screens, WindowFullScreen, ::testing::ValuesIn(screen_cases),
                         [](const ::testing::TestParamInfo<screen_case>& info) {
                             return std::string(info.param.name);
                         });

// An output past the largest picture gets it at that size, centred.
TEST(Placement, PastTheLargestPictureItIsCentredAtThatSize)
{
    const picture_placement framed = place_picture(scale_mode::sharp, 32000, 20000, 320, 200);
    EXPECT_EQ(framed.w, LARGEST_PICTURE);
    EXPECT_EQ(framed.h, LARGEST_PICTURE * 3 / 4);
    EXPECT_EQ(framed.x, (32000 - framed.w) / 2);
    EXPECT_EQ(framed.y, (20000 - framed.h) / 2);
    const picture_placement square = place_picture(scale_mode::square, 32000, 20000, 320, 200);
    EXPECT_EQ(square.w, 320 * (LARGEST_PICTURE / 320));
    EXPECT_EQ(square.x, (32000 - square.w) / 2);
}

TEST(WindowSize, PastTheLargestPictureItIsDrawnAnew)
{
    if (in_xvfb_child()) GTEST_SKIP();
    if (!xvfb_installed()) GTEST_SKIP() << "Xvfb is not installed";
    expect_passing_under_xvfb("WindowOversizeChild.*", 1, child_env, 120);
}

TEST(WindowPointer, HiddenAfterTwoSecondsStillShownOnMotion)
{
    if (in_xvfb_child()) GTEST_SKIP();
    if (!xvfb_installed()) GTEST_SKIP() << "Xvfb is not installed";
    expect_passing_under_xvfb("WindowPointerChild.*", 1, child_env, 120);
}

// --- the children, run by the program's thread in a real window ---

// A mode 13h picture of gradients and stripes, its palette `shade` apart
// from another's, shown for `seconds`, or until a key without them.
void show(int shade, double seconds = 0)
{
    vga_set_mode(0x13);
    uint8_t* memory = vga_memory();
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x)
            memory[y * 320 + x] = static_cast<uint8_t>(x < 160 ? y : (x / 4 + y / 3) % 2 * 255);
    uint8_t dac[256 * 3];
    for (int i = 0; i < 256; ++i) {
        dac[3 * i] = static_cast<uint8_t>(i / 4);
        dac[3 * i + 1] = static_cast<uint8_t>((i + shade) % 64);
        dac[3 * i + 2] = static_cast<uint8_t>(63 - i / 4);
    }
    vga_set_dac_block(0, 256, dac);
    const auto end = steady::now() + std::chrono::duration<double>(seconds);
    for (int f = 0; seconds > 0 ? steady::now() < end : !kbhit(); ++f) end_of_frame("placement", f, f + 1);
    if (seconds == 0) getch();
}

// The screen's pixels as 0x00RRGGBB rows, through a connection of our own.
std::vector<uint32_t> screenshot(int& width, int& height)
{
    std::vector<uint32_t> pixels;
    Display* display = XOpenDisplay(nullptr);
    if (!display) return pixels;
    const Window root = DefaultRootWindow(display);
    XWindowAttributes a{};
    XGetWindowAttributes(display, root, &a);
    width = a.width;
    height = a.height;
    XImage* image =
        XGetImage(display, root, 0, 0, static_cast<unsigned>(width), static_cast<unsigned>(height), AllPlanes, ZPixmap);
    if (image) {
        pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                pixels[static_cast<size_t>(y) * width + x] = static_cast<uint32_t>(XGetPixel(image, x, y)) & 0xFFFFFF;
        XDestroyImage(image);
    }
    XCloseDisplay(display);
    return pixels;
}

// The window's X id, as the program's thread finds it.
Window x_window()
{
    SDL_Window* window = nullptr;
    for (Uint32 id = 1; id < 10 && !window; ++id) window = SDL_GetWindowFromID(id);
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return 0;
    return info.info.x11.window;
}

// Runs `program` in a window (full screen or not) with the keys that end
// its pictures; it ends itself with 0, and the last key, which it never
// reads, closes the window.
int run_in_window(bool fullscreen, const char* keys, dos_entry program)
{
    platform_config config;
    config.fullscreen = fullscreen;
    config.keys = parse_key_script(keys);
    std::string name = "velmarik";
    char* argv[] = {name.data(), nullptr};
    return platform_run(config, program, 1, argv);
}

// What the children saw, checked once the run is over.
struct seen {
    picture_difference difference;
    int screen_w = 0;
    int screen_h = 0;
    int cursor = -1;
    bool settled = false;
    bool windowed = false;
    std::string problem;
} child_saw;

// Whether the window's size as the X server has it becomes w x h.
bool window_size_becomes(unsigned w, unsigned h)
{
    Display* display = XOpenDisplay(nullptr);
    const Window window = x_window();
    if (!display || !window) {
        if (display) XCloseDisplay(display);
        return false;
    }
    const auto limit = steady::now() + SETTLE_LIMIT;
    bool reached = false;
    while (!reached && steady::now() < limit) {
        Window root = 0;
        int x = 0;
        int y = 0;
        unsigned now_w = 0;
        unsigned now_h = 0;
        unsigned border = 0;
        unsigned depth = 0;
        XGetGeometry(display, window, &root, &x, &y, &now_w, &now_h, &border, &depth);
        reached = now_w == w && now_h == h;
        if (!reached) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    XCloseDisplay(display);
    return reached;
}

TEST(WindowFullScreenChild, FillsTheScreenCentredWithoutThePointer)
{
    if (!in_xvfb_child()) GTEST_SKIP() << "runs under Xvfb only";
    child_saw = {};
    const int status = run_in_window(true, "1:x 5:space", [](int, char**) {
        show(0);
        screen_view view;
        machine_capture(view);
        // Until the screen shows the picture (a slow machine draws late),
        // then the last look counts.
        const auto limit = steady::now() + SETTLE_LIMIT;
        std::vector<uint32_t> shown;
        do {
            shown = screenshot(child_saw.screen_w, child_saw.screen_h);
            child_saw.difference =
                compare_pictures(shown, cpu_picture(view, scale_mode::sharp, child_saw.screen_w, child_saw.screen_h));
            if (shown.empty() || child_saw.difference.differing == 0) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        } while (steady::now() < limit);
        child_saw.settled = !shown.empty();
        child_saw.cursor = SDL_ShowCursor(SDL_QUERY);
        // F11 as the window gets it from the desktop: back to its size.
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.scancode = SDL_SCANCODE_F11;
        e.key.keysym.sym = SDLK_F11;
        SDL_PushEvent(&e);
        child_saw.windowed = window_size_becomes(960, 720);
        return 0;
    });
    EXPECT_EQ(status, 0);
    ASSERT_TRUE(child_saw.settled) << "no screenshot";
    EXPECT_EQ(child_saw.difference.differing, 0u) << "on a " << child_saw.screen_w << "x" << child_saw.screen_h
                                                  << " screen, worst " << child_saw.difference.worst;
    EXPECT_EQ(child_saw.cursor, SDL_DISABLE);
    EXPECT_TRUE(child_saw.windowed) << "F11 did not leave full screen";
}

TEST(WindowOversizeChild, PastTheLargestPictureItIsDrawnAnew)
{
    if (!in_xvfb_child()) GTEST_SKIP() << "runs under Xvfb only";
    child_saw = {};
    const int status = run_in_window(false, "1:x 5:space", [](int, char**) {
        show(0);
        Display* display = XOpenDisplay(nullptr);
        const Window window = x_window();
        if (!display || !window) {
            child_saw.problem = "no window";
            return 0;
        }
        // As a user (or a tool) resizing the window past any screen, with
        // no window manager to hold it to its largest size.
        XResizeWindow(display, window, 32000, 32000);
        XSync(display, False);
        // The window keeps to the largest picture's size, and shows the
        // next picture there: its middle, moved onto the screen.
        const auto limit = steady::now() + SETTLE_LIMIT;
        unsigned w = 0;
        unsigned h = 0;
        do {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            Window root = 0;
            int x = 0;
            int y = 0;
            unsigned border = 0;
            unsigned depth = 0;
            XGetGeometry(display, window, &root, &x, &y, &w, &h, &border, &depth);
        } while ((w > LARGEST_PICTURE || h > LARGEST_PICTURE) && steady::now() < limit);
        child_saw.screen_w = static_cast<int>(w);
        child_saw.screen_h = static_cast<int>(h);
        const int top = static_cast<int>(h) / 2 - 512;
        const int left = static_cast<int>(w) / 2 - 640;
        XMoveWindow(display, window, -left, -top);
        XSync(display, False);
        XCloseDisplay(display);
        show(20, 0.5);
        screen_view view;
        machine_capture(view);
        const std::vector<uint32_t> whole =
            cpu_picture(view, scale_mode::sharp, static_cast<int>(w), static_cast<int>(h));
        do {
            int screen_w = 0;
            int screen_h = 0;
            const std::vector<uint32_t> shown = screenshot(screen_w, screen_h);
            std::vector<uint32_t> expected(shown.size());
            for (int y = 0; y < screen_h; ++y)
                for (int x = 0; x < screen_w; ++x)
                    expected[static_cast<size_t>(y) * screen_w + x] =
                        whole[static_cast<size_t>(y + top) * w + static_cast<size_t>(x + left)];
            child_saw.difference = compare_pictures(shown, expected);
            child_saw.settled = !shown.empty();
            if (shown.empty() || child_saw.difference.differing == 0) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        } while (steady::now() < limit);
        return 0;
    });
    EXPECT_EQ(status, 0);
    ASSERT_EQ(child_saw.problem, "");
    EXPECT_LE(child_saw.screen_w, LARGEST_PICTURE);
    EXPECT_LE(child_saw.screen_h, LARGEST_PICTURE);
    ASSERT_TRUE(child_saw.settled) << "no screenshot";
    EXPECT_EQ(child_saw.difference.differing, 0u) << "in a " << child_saw.screen_w << "x" << child_saw.screen_h
                                                  << " window, worst " << child_saw.difference.worst;
}

// When the pointer was seen shown after its motion, hidden after that, and
// shown again after the next motion.
struct pointer_times {
    double hidden_after_s = -1;
    bool shown_again = false;
} pointer_saw;

// Moves the pointer over the window, as the X server tells SDL.
void move_pointer()
{
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.windowID = 1;
    e.motion.x = 100;
    e.motion.y = 100;
    e.motion.xrel = 1;
    SDL_PushEvent(&e);
}

bool cursor_becomes(int state)
{
    const auto limit = steady::now() + SETTLE_LIMIT;
    while (SDL_ShowCursor(SDL_QUERY) != state)
        if (steady::now() > limit)
            return false;
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return true;
}

TEST(WindowPointerChild, HiddenAfterTwoSecondsStillShownOnMotion)
{
    if (!in_xvfb_child()) GTEST_SKIP() << "runs under Xvfb only";
    pointer_saw = {};
    const int status = run_in_window(false, "0.5:x 5:space", [](int, char**) {
        show(0);
        const auto moved = steady::now();
        move_pointer();
        if (!cursor_becomes(SDL_ENABLE) || !cursor_becomes(SDL_DISABLE)) return 0;
        pointer_saw.hidden_after_s = std::chrono::duration<double>(steady::now() - moved).count();
        move_pointer();
        pointer_saw.shown_again = cursor_becomes(SDL_ENABLE);
        return 0;
    });
    EXPECT_EQ(status, 0);
    EXPECT_GE(pointer_saw.hidden_after_s, 2.0) << "hidden too early, or never";
    EXPECT_TRUE(pointer_saw.shown_again);
}

}  // namespace
