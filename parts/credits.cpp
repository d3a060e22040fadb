// The credits: eight balls bounce in an invisible box while the view turns
// and a line of credit text changes every three seconds; when the text runs
// out the balls freeze and the palette darkens to black.
#include <cstdlib>
#include <string>

#include "assets/index.h"
#include "assets/pcx.h"
#include "assets/sprite.h"
#include "engine/trx_3d.h"
#include "graphics/screen.h"
#include "graphics/screenbuf.h"
#include "graphics/screenc.h"
#include "modplayer/modplayer.h"
#include "parts/parts.h"
#include "parts/point_sets.h"
#include "parts/timed_part.h"
#include "platform/pc/c_library.h"
#include "platform/pc/clock.h"
#include "platform/pc/keyboard.h"
#include "platform/pc/pacing.h"

// One page of credit text: the writer (3 for write3, 4 for write4) and its
// line.
struct credit_page {
    int writer;
    const char* line;
};

static constexpr int PAGE_COUNT = 33;
static constexpr int16_t SECONDS_PER_PAGE = 3;
static constexpr int16_t TEXT_SECONDS = 99;
static constexpr int16_t TEXT_X = 160;
static constexpr int16_t TEXT_Y = 93;
static constexpr int16_t SECOND_LINE_Y = 101;
static constexpr int SECOND_LINE_PAGE = 25;
static constexpr int PLAYER_PAGE = 6;
// The band of text that write_credits copies to the screen, centred on TEXT_X.
static constexpr int16_t BAND_X = 20;
static constexpr int16_t BAND_WIDTH = 280;
static constexpr int16_t BAND_HEIGHT = 15;

// The first three pages make one sentence, which the next three complete;
// the player's page goes on with the file the player comes from.
static const credit_page PAGES[PAGE_COUNT] = {
    {4, "Special Thanks From"},
    {3, "Tarnex Group"},
    {4, "Go to:"},
    {4, "Quill, The Amber Lantern BBS"},
    {4, "Morrow, Static Harbor BBS"},
    {4, "Vex Tallis, The Night Loft BBS"},
    {4, "Claudio Matsuoka"},
    {3, "Greetings from Onyx"},
    {4, "Parallax Drift"},
    {4, "Copper Orchard"},
    {4, "The Lumen Guild"},
    {4, "Null Meridian"},
    {4, "Saffron Cascade"},
    {4, "Iron Kite"},
    {3, "Greetings from Pike"},
    {4, "Velvet Static"},
    {4, "Ninth Harmonic"},
    {4, "Cobalt Reverie"},
    {4, "Pixel Foundry"},
    {4, "Ghost Lattice"},
    {4, "Brass Comet"},
    {4, "Tidal Vector"},
    {4, "Ember Sigil"},
    {4, "Polar Weave"},
    {4, "Hollow Prism"},
    {4, "The Slow Tide BBS"},
    {3, "Wren Greetz"},
    {4, "Northwind Coders"},
    {4, "Marble Relay"},
    {4, "Quartz Lagoon"},
    {4, "Your Mom!"},
    {4, "Silent Orbit"},
    {4, "Obsidian Reach"},
};
static const char* const SECOND_LINE = "and all who call it";

// The player's author and the player's file.
static std::string player_line(const char* author) { return std::string(author) + ", " + modplayer_file(); }

static void write_page(int page)
{
    const credit_page& p = PAGES[page];
    if (page == PLAYER_PAGE)
        write4(TEXT_X, TEXT_Y, 1, player_line(p.line).c_str());
    else if (p.writer == 3)
        write3(TEXT_X, TEXT_Y, 1, p.line);
    else
        write4(TEXT_X, TEXT_Y, 1, p.line);
}

// The page timer, started at the first call. The BIOS tick count keeps
// counting across midnight, so the seconds never run backwards and the
// pages always end.
static uint32_t page_start = 0;
static bool first_call = true;

void credits_reset()
{
    page_start = 0;
    first_call = true;
}

int16_t write_credits(int16_t reset)
{
    if (first_call) {
        page_start = bios_ticks();
        first_call = false;
    }
    const int16_t s = elapsed_seconds(page_start);
    if (reset == 1) {
        page_start = bios_ticks();
        return 0;
    }
    // The seconds are 16-bit: only a timer left unreset for nine hours
    // could read negative, and it must not pick a page then.
    if (s >= 0 && s < TEXT_SECONDS) {
        const int page = s / SECONDS_PER_PAGE;
        write_page(page);
        if (page == SECOND_LINE_PAGE) write4(TEXT_X, SECOND_LINE_Y, 1, SECOND_LINE);
    }
    putwindow(BAND_X, TEXT_Y, BAND_WIDTH, BAND_HEIGHT, screenbuf);
    return s >= TEXT_SECONDS ? 2 : 1;
}

static constexpr int16_t FADE_FRAMES = 64;
static constexpr int PALETTE_BYTES = 768;

// Within the cube of trx::_3d_clipping, negative when the second draw is
// above 5.
static int16_t random_coordinate()
{
    int16_t v = demo::random(trx::_3d_clipping);
    if (demo::random(10) > 5) v = static_cast<int16_t>(-v);
    return v;
}

static int8_t random_velocity() { return demo::random(10) > 5 ? -2 : 2; }

// Per ball: x, y, z with their signs, then the signs of vx, vy, vz.
void credits_balls(point_type_3d* ball)
{
    for (int i = 0; i < CREDIT_BALLS; ++i) {
        point_type_3d& b = ball[i];
        b.x = random_coordinate();
        b.y = random_coordinate();
        b.z = random_coordinate();
        b.color = 0;
        b.vx = random_velocity();
        b.vy = random_velocity();
        b.vz = random_velocity();
    }
}

int16_t credits()
{
    load_pic("VELMARIK.02");
    const uint32_t start_ticks = bios_ticks();
    cls(screenbuf);
    blitscreen(screenbuf);
    setpalette(pcxbuf.palette, 0, 255);
    discard_waiting_keys();
    trx::_3d_clipping = 75;
    trx::bounce = 1;
    point_type_3d ball[CREDIT_BALLS] = {};
    credits_balls(ball);

    // 1 while the text runs, 2 while the palette fades, 0 at the end.
    int16_t state = 1;
    int16_t angle = 0;
    bool frozen = false;
    int16_t fade = 0;
    int frame = 0;
    uint8_t palette[PALETTE_BYTES];
    while (!kbhit() && state != 0) {
        const int16_t zoom = static_cast<int16_t>(trx::_3d_clipping + 10);
        angle = static_cast<int16_t>(angle + 3);
        if (angle > 255) angle = 0;
        cls(screenbuf);
        motion_3d(ball, CREDIT_BALLS);
        for (point_type_3d& b : ball) {
            const int16_t w = calc_3d_persp(b.x, b.y, b.z, 160, 100, zoom, angle, 0, 0, &b.sx, &b.sy);
            b.depth = static_cast<int16_t>(std::abs(int32_t(w)) / 13);
        }
        z_sort(ball, CREDIT_BALLS);
        for (const point_type_3d& b : ball)
            if (b.sx > 20 && b.sx < 300 && b.sy > 20 && b.sy < 180)
                balls.put_3d(b.color, b.sx, b.sy, b.depth, screenbuf);

        if (state != 2) state = write_credits(0);
        if (state == 2 && !frozen) {
            for (point_type_3d& b : ball) b.vx = b.vy = b.vz = 0;
            frozen = true;
        }
        if (state == 2) {
            ++fade;
            readpalette(0, 256, palette);
            for (uint8_t& component : palette)
                if (component != 0) --component;
            setpalette(palette, 0, 255);
        }
        if (fade == FADE_FRAMES) state = 0;

        putwindow(0, 30, 320, 140, screenbuf);
        ++d_frames;
        end_of_frame("credits", frame, d_frames);
        ++frame;
    }

    return elapsed_seconds(start_ticks);
}
