// The window's seek keys, under a virtual X server, in this process: after
// Ctrl+Left, Ctrl+Page Up or Ctrl+Page Down the window goes on from the
// moment an unbroken run shows then (its last screen at a clip's end is the
// headless run's), Page Up and Page Down land on a part's first frame, and
// before the show the keys do nothing. Skipped where Xvfb is missing.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "driver/3dcube.h"
#include "platform/pc/clock.h"
#include "platform/pc/followers.h"
#include "platform/pc/machine.h"
#include "platform/pc/show_internal.h"
#include "platform/platform.h"
#include "support/test_machine.h"
#include "support/xvfb.h"

namespace {

constexpr int64_t S = 1000000000;

TEST(WindowSeekKeys, RunUnderXvfb)
{
    if (in_xvfb_child()) GTEST_SKIP();
    if (!xvfb_installed()) GTEST_SKIP() << "Xvfb is not installed";
    expect_passing_under_xvfb("WindowSeekKeysChild.*", 2, {"SDL_AUDIODRIVER=dummy"}, 180);
}

platform_config show_config(const std::string& keys = "")
{
    platform_config config = test_machine_config(keys, VELMARIK_TEST_DATA_DIR);
    config.has_seed = true;
    config.seed = 1;
    if (keys.empty()) {
        config.music = 4;
        config.loop = false;
    }
    return config;
}

// The last screen of a headless run on the virtual clock.
std::unique_ptr<screen_view> headless_screen(platform_config config)
{
    EXPECT_EQ(run_captured(config, demo_main).status, 0);
    auto view = std::make_unique<screen_view>();
    machine_capture(*view);
    return view;
}

// The show times of the parts' first frames in a whole pass, in order.
std::vector<int64_t> part_starts()
{
    headless_screen(show_config());
    std::vector<int64_t> starts;
    for (std::optional<int64_t> start = show_part_start_at_or_before(1000 * S); start && *start >= 0;
         start = show_part_start_at_or_before(*start - 1))
        starts.insert(starts.begin(), *start);
    return starts;
}

void push_key(SDL_Scancode sc, Uint16 mod)
{
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.state = SDL_PRESSED;
    e.key.keysym.scancode = sc;
    e.key.keysym.sym = SDL_GetKeyFromScancode(sc);
    e.key.keysym.mod = mod;
    SDL_PushEvent(&e);
}

struct window_seek {
    bool pressed = false;
    std::unique_ptr<screen_view> last;
    std::optional<int64_t> landed;  // the first show time seen after the seek's hidden stretch
};

// The window run in progress: its seek key, when to press it, and what its
// presses saw. The keys are pressed on the program's thread, at its calls:
// there the window's queue takes them (SDL neither starting nor quitting).
SDL_Scancode seek_key;
bool (*seek_when)();
window_seek* seen;
bool closing_pressed;
std::optional<int64_t> seen_before;
bool seen_hidden;

void press_keys(int64_t now_ns)
{
    const std::optional<int64_t> now = show_time_at(now_ns);
    if (!seen->pressed && seek_when()) {
        seen->pressed = true;
        seen_before = now;
        push_key(seek_key, KMOD_LCTRL);
        return;
    }
    // Before the show there is no moment to leave.
    if (seen_before && (!now || *now < *seen_before)) seen_hidden = true;
    if (seen_hidden && now && !seen->landed) seen->landed = now;
    // The clip's end, seen once its program has ended (a seek to a part past
    // the end ends it unseen): a key closes the window.
    if (!closing_pressed && now_ns >= show_end_ns()) {
        closing_pressed = true;
        push_key(SDL_SCANCODE_SPACE, 0);
    }
}

bool followed;
int demo_pressing_keys(int argc, char** argv)
{
    // Once for the run: its followers stay through a seek's restart.
    if (!followed) follow_clock(press_keys, false);
    followed = true;
    return demo_main(argc, argv);
}

// A window run of `config` that presses Ctrl+`key` once `press_when()`
// holds, and a key to close it once the clip has ended.
window_seek seek_in_window(const platform_config& config, SDL_Scancode key, bool (*press_when)())
{
    window_seek result;
    seek_key = key;
    seek_when = press_when;
    seen = &result;
    closing_pressed = false;
    seen_before.reset();
    seen_hidden = false;
    followed = false;
    platform_config c = config;
    c.headless = false;
    c.clock = clock_kind::real;
    std::string name = "velmarik";
    char* argv[] = {name.data(), nullptr};
    EXPECT_EQ(platform_run(c, demo_pressing_keys, 1, argv), 0);
    result.last = std::make_unique<screen_view>();
    machine_capture(*result.last);
    return result;
}

void expect_same_screen(const screen_view& window, const screen_view& headless)
{
    EXPECT_EQ(window.mode, headless.mode);
    EXPECT_EQ(std::memcmp(window.memory, headless.memory, sizeof window.memory), 0) << "the picture differs";
    EXPECT_EQ(std::memcmp(window.dac, headless.dac, sizeof window.dac), 0) << "the colours differ";
}

// The seek's start: live, a little after the run's --from.
int64_t press_after_ns = 0;
bool past_press_time()
{
    const std::optional<int64_t> now = show_time_at(clock_now_ns());
    return now && *now >= press_after_ns;
}

struct seek_case {
    const char* name;
    SDL_Scancode key;
    int part;                      // the part whose start the times count from
    int64_t from, to;              // --from and --to, from that start
    std::optional<int64_t> lands;  // where it must land, from that start
};

TEST(WindowSeekKeysChild, GoOnFromTheUnbrokenRunsMoment)
{
    if (!in_xvfb_child()) GTEST_SKIP() << "runs under Xvfb only";
    const std::vector<int64_t> starts = part_starts();
    ASSERT_GE(starts.size(), 9u);
    const seek_case cases[] = {
        // More than 2 s into the z tunnel: back to its start. Each clip
        // goes on a while after the press, so that a busy window has time
        // to take the key before the clip ends.
        {"page up", SDL_SCANCODE_PAGEUP, 2, 3 * S, 5 * S, 0},
        // From the slide before the vector balls to their first frame: the
        // key comes 1.6 s before it.
        {"page down", SDL_SCANCODE_PAGEDOWN, 3, -S * 9 / 5, S / 2, 0},
        // 10 s back inside the carpet.
        {"left", SDL_SCANCODE_LEFT, 1, 15 * S, 17 * S, std::nullopt},
    };
    for (const seek_case& c : cases) {
        SCOPED_TRACE(c.name);
        platform_config config = show_config();
        config.from_ns = starts[c.part] + c.from;
        config.to_ns = starts[c.part] + c.to;
        const std::unique_ptr<screen_view> headless = headless_screen(config);
        press_after_ns = *config.from_ns + S / 5;
        const window_seek window = seek_in_window(config, c.key, past_press_time);
        expect_same_screen(*window.last, *headless);
        ASSERT_TRUE(window.pressed);
        ASSERT_TRUE(window.landed.has_value()) << "no seek seen";
        if (c.lands) {
            EXPECT_GE(*window.landed, starts[c.part] + *c.lands);
            EXPECT_LT(*window.landed, starts[c.part] + *c.lands + S / 20);
        } else {
            EXPECT_LT(*window.landed, *config.from_ns - 9 * S);
        }
    }
}

bool in_greeting() { return clock_now_ns() >= S && !show_time_at(clock_now_ns()); }

TEST(WindowSeekKeysChild, DoNothingBeforeTheShow)
{
    if (!in_xvfb_child()) GTEST_SKIP() << "runs under Xvfb only";
    platform_config config = show_config("5:enter 6:n");
    config.to_ns = 2 * S;
    const std::unique_ptr<screen_view> headless = headless_screen(config);
    const window_seek window = seek_in_window(config, SDL_SCANCODE_RIGHT, in_greeting);
    expect_same_screen(*window.last, *headless);
    EXPECT_TRUE(window.pressed);
    EXPECT_FALSE(window.landed.has_value()) << "a seek before the show";
}

}  // namespace
