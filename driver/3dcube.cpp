// The demo's spine: start-up checks, the pass sequence, the Alt+Esc abort,
// the run statistics, and the driver's small helpers.
#include "driver/3dcube.h"

#include <cinttypes>
#include <cstdlib>
#include <optional>

#include "assets/pcx.h"
#include "assets/sprite.h"
#include "driver/pass_steps.h"
#include "engine/trx_3d.h"
#include "graphics/screen.h"
#include "graphics/screenbuf.h"
#include "graphics/screenc.h"
#include "modplayer/modplayer.h"
#include "parts/parts.h"
#include "parts/timed_part.h"
#include "platform/pc/c_library.h"
#include "platform/pc/clock.h"
#include "platform/pc/exit.h"
#include "platform/pc/keyboard.h"
#include "platform/pc/textcon.h"
#include "platform/pc/vga.h"

int16_t music_on = 0;

static constexpr int KEY_ESC = 27;

void driver_reset_for_tests()
{
    std::free(screenbuf);
    screenbuf = nullptr;
    music_on = 0;
    d_frames = 0;
}

void write_time(int32_t seconds)
{
    if (seconds < 60) {
        con_printf("%" PRId32 " seconds\n", seconds);
    } else {
        const int32_t minutes = seconds / 60;
        con_printf("%" PRId32 " minutes, %" PRId32 " seconds\n", minutes, seconds - 60 * minutes);
    }
}

void write_statistics(int32_t animation_seconds, int32_t demo_seconds)
{
    con_printf("Some 3D Corvane Engine statistics for your machine:\n\n");
    con_printf("Total animation run time:  ");
    write_time(animation_seconds);
    con_printf("            # frames run:  %" PRId64 " frames\n", d_frames);
    if (animation_seconds > 0) {
        con_printf("              Frames/sec:  %" PRId64 " fps\n", d_frames / animation_seconds);
    } else {
        con_printf("              Frames/sec:  (incalculable for 0 seconds!)\n");
    }
    con_printf("     Total demo run time:  ");
    write_time(demo_seconds);
    con_printf("\nIf you send us a comment about the demo, include these stats!\n");
    con_printf("Thank you for viewing Velmarik.\n");
}

static void abort_demo()
{
    fadepalout(0, 256);
    if (music_on == 1) modstop();
    vga_set_mode(3);
    clrscr();
    gotoxy(1, 2);
    ctr_printf("You have to let the whole demo run to get the stats report!");
    gotoxy(1, 3);
    ctr_printf("By pressing Alt+Esc, you have aborted the demo early.");
    gotoxy(1, 5);
    write_end_screen();
    platform_exit(255);
}

// Alt+Esc arrives as 0 followed by scan code 1; every other code is dropped.
void check_demo_abort()
{
    while (kbhit()) {
        if (getch() != 0) continue;
        if (!kbhit()) continue;
        if (getch() == 1) abort_demo();
    }
}

// The choices of the setup screen, handed unchanged to every modsetup.
struct music_setup {
    int16_t mixing_rate = 0;
    int16_t device = 0;
};

// The setup screen's choices, for the steps of the pass.
static music_setup chosen_music;

static void start_music(const char* name)
{
    int16_t status = 0;
    modstop();
    modsetup(name, 4, 0, chosen_music.mixing_rate, chosen_music.device, &status);
}

static void restart_intro_scroll() { poll_intro_scroll(1); }
static void restart_credits() { write_credits(1); }

static int16_t music_credit()
{
    if (music_on == 1) {
        start_music("VELMARIK.01");
        mod_credit();
    }
    return 0;
}

static int16_t slide_show()
{
    pictures();
    return 0;
}

// clang-format off
static const pass_step steps[] = {
//   part              run            last start   picture        put                  first                 abort check
    {"space_trip",    space_trip,    1,           nullptr,       picture_put::none,   restart_intro_scroll, true},
    {nullptr,         music_credit,  EVERY_START, nullptr,       picture_put::none,   nullptr,              false},
    {"flying_carpet", flying_carpet, 2,           nullptr,       picture_put::none,   nullptr,              true},
    {"z_tunnel",      z_tunnel,      2,           nullptr,       picture_put::none,   nullptr,              true},
    {"vector_balls",  vector_balls,  3,           "VELMARIK.14", picture_put::shown,  nullptr,              true},
    {"vball_tarnex",  vball_tarnex,  3,           "VELMARIK.14", picture_put::kept,   nullptr,              true},
    {"light_cube",    light_cube,    5,           nullptr,       picture_put::none,   nullptr,              true},
    {"wire_cube",     wire_cube,     6,           "VELMARIK.03", picture_put::loaded, nullptr,              true},
    {"wire_pyramid",  wire_pyramid,  6,           "VELMARIK.05", picture_put::loaded, nullptr,              true},
    {nullptr,         slide_show,    7,           nullptr,       picture_put::none,   nullptr,              true},
    {"credits",       credits,       EVERY_START, nullptr,       picture_put::none,   restart_credits,      false},
};
// clang-format on
constinit const std::span<const pass_step> pass_steps = steps;

// One pass; the start number skips the steps it is past.
static void run_pass(int argc, char** argv, int32_t& animation_seconds)
{
    intro_part();
    if (music_on == 1) start_music("VELMARIK.06");
    show_pic("VELMARIK.10", 1);
    show_pic("VELMARIK.11", 3);
    show_pic("VELMARIK.12", 1);
    check_demo_abort();

    const int16_t start = argc >= 2 ? demo::atoi(argv[1]) : 1;
    for (const pass_step& step : pass_steps) {
        if (start > step.last_start) continue;
        if (step.first) step.first();
        if (step.put == picture_put::shown) show_pic(step.picture, SLIDE_SECONDS);
        if (step.put == picture_put::loaded) load_pic(step.picture);
        animation_seconds += step.run();
        if (step.abort_check) check_demo_abort();
    }

    cls(screenbuf);
    clrpalette(0, 256);
    load_pic("VELMARIK.22");
    blitscreen(pcxbuf.image);
    fadepalin(0, 256, pcxbuf.palette);
    wait_seconds(2);
    mv_ad_part();
}

// What the program keeps in memory across its run put back as a fresh
// process has it, layer by layer: a seek starts the program again in the
// same process.
static void fresh_start()
{
    std::free(screenbuf);
    screenbuf = nullptr;
    music_on = 0;
    chosen_music = music_setup{};
    parts_reset();
    graphics_reset();
    trx::reset();
    pcx_reset();
    sprite_sheets_reset();
    modreset();
}

int demo_main(int argc, char** argv)
{
    fresh_start();
    demo::randomize();

    screenbuf = static_cast<uint8_t*>(std::malloc(SCREEN_BYTES));
    if (screenbuf == nullptr) {
        clrscr();
        con_printf(
            "I require at LEAST 400K of Conventional RAM to run.  Please free\nsome more up, and give me call :-)\n\n");
        platform_exit(255);
    }

    if (detectvga() == 0) {
        clrscr();
        con_printf("Corvane Engine Demo Terminated.  VGA card not detected or not active!\n\n");
        con_printf(
            "Velmarik requires a VGA card and color monitor!!  If you do have this\n"
            "card, but also have two monitors/video cards, please make the VGA card and\n"
            "color monitor are the active displays.  This will allow you to run our\n"
            "magnificent demo of the new Corvane Engine.\n\n");
        std::free(screenbuf);
        screenbuf = nullptr;
        return 1;
    }

    // Answers given beforehand skip the greeting and the setup screen.
    const std::optional<setup_answers> given = given_setup_answers();
    if (!given) say_hello();
    get_pcx_sprites();
    int16_t loop_answer = 0;
    setup_answers answers{};
    if (given) {
        answers = *given;
        take_setup_answers(answers, &music_on, &chosen_music.mixing_rate, &chosen_music.device, &loop_answer);
    } else {
        answers = get_setup_info(&music_on, &chosen_music.mixing_rate, &chosen_music.device, &loop_answer);
    }
    setgmode(0x13);
    const uint32_t start_ticks = bios_ticks();
    show_begins(answers);
    discard_waiting_keys();

    int32_t animation_seconds = 0;
    int16_t again = 1;
    while (again != 0) {
        run_pass(argc, argv, animation_seconds);
        again = loop_answer;
        while (kbhit()) {
            if (getch() == KEY_ESC) again = 0;
        }
    }

    if (music_on == 1) modstop();
    vga_set_mode(3);
    const uint32_t end_ticks = bios_ticks();
    const int32_t demo_seconds = whole_seconds(end_ticks - start_ticks);
    write_statistics(animation_seconds, demo_seconds);
    write_end_screen();

    std::free(screenbuf);
    screenbuf = nullptr;
    return 0;
}
