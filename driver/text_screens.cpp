// The text-mode screens: greeting, setup and end screen.
#include <cstring>

#include "driver/3dcube.h"
#include "modplayer/modplayer.h"
#include "platform/pc/clock.h"
#include "platform/pc/keyboard.h"
#include "platform/pc/textcon.h"

static constexpr int KEY_ENTER = 13;
static constexpr int KEY_SPACE = 32;

void say_hello()
{
    clrscr();
    gotoxy(1, 9);
    con_printf(
        "     Velmarik (C) Copyright 1994 Tarnex Group.\n"
        "     All Rights Reserved.\n"
        "     Use, duplication or disclosure of the technical data is restricted.\n"
        "\n"
        "     Velmarik is a trademark of Tarnex Group.\n"
        "     Corvane Engine is a trademark of Tarnex Group.\n");
    wait_seconds(4);
}

// One setup choice: its label, and what the music player gets for it.
struct music_choice {
    const char* label;
    int16_t device;
    int16_t mixing_rate;
};

static const music_choice choices[] = {
    {"Off", 0, 0},
    {"PC Speaker (ack)", 0, 7000},
    {"Sound Blaster Quality - Low    (286 / Slow 386)", 7, 5000},
    {"Sound Blaster Quality - Normal (386 / Slow 486)", 7, 7000},
    {"Sound Blaster Quality - High   (486 / Pentium?)", 7, 15000},
};
static constexpr int16_t CHOICE_COUNT = 5;
// The longest label; shorter ones are padded to it so none shows through.
static constexpr int LABEL_WIDTH = 47;

static int upper(int code) { return code >= 'a' && code <= 'z' ? code - 'a' + 'A' : code; }

// What Enter on the setup screen does with the selection.
static void take_music_choice(int16_t selection, int16_t* music_flag, int16_t* mixing_rate, int16_t* device)
{
    if (selection == 0) {
        *music_flag = 0;
    } else {
        modinit();
        modvolume(64, 64, 64, 64);
        *device = choices[selection].device;
        *mixing_rate = choices[selection].mixing_rate;
        *music_flag = 1;
    }
}

void take_setup_answers(const setup_answers& answers, int16_t* music_flag, int16_t* mixing_rate, int16_t* device,
                        int16_t* loop_answer)
{
    take_music_choice(answers.selection, music_flag, mixing_rate, device);
    *loop_answer = answers.loop_answer;
}

setup_answers get_setup_info(int16_t* music_flag, int16_t* mixing_rate, int16_t* device, int16_t* loop_answer)
{
    clrscr();
    ctr_printf("Music by libxmp, the Extended Module Player, by Claudio Matsuoka and team");
    gotoxy(1, 2);
    ctr_printf("Special thanx go to him for releasing such a quality product!");
    gotoxy(1, 7);
    con_printf("    Music: Off");
    gotoxy(1, 24);
    ctr_printf("Use the spacebar to change selection, Press ENTER when finished.");

    int16_t selection = 0;
    for (int code = getch(); code != KEY_ENTER; code = getch()) {
        gotoxy(12, 7);
        if (code == KEY_SPACE) {
            selection = static_cast<int16_t>((selection + 1) % CHOICE_COUNT);
            con_printf("%-*s", LABEL_WIDTH, choices[selection].label);
            gotoxy(79, 24);
        }
    }

    take_music_choice(selection, music_flag, mixing_rate, device);

    gotoxy(1, 24);
    clreol();
    ctr_printf("Please type either \"Y\" or \"N\"");
    gotoxy(1, 11);
    con_printf("Do you want the demo to loop (Y/N)?");
    int code = upper(getch());
    while (code != 'Y' && code != 'N') code = upper(getch());
    *loop_answer = code == 'Y' ? 1 : 0;
    return {selection, *loop_answer};
}

// A distribution site: the name from column 5, the number from column 30.
struct site {
    const char* name;
    const char* phone_and_place;
};

static const site sites[] = {
    {"The Midnight Forge BBS", "(312) 555-0142  [Chicago, IL]"},
    {"Crystal Lattice BBS", "(503) 555-0187  [Portland, OR]"},
    {"Northern Relay BBS", "(612) 555-0119  [Minneapolis, MN]"},
};
static constexpr int SITE_COUNT = 3;
static constexpr int PHONE_COLUMN = 30;

void write_end_screen()
{
    con_printf("\n");
    textcolor(11);
    cprintf("Official Tarnex Distribution Sites:\r\n");
    for (int i = 0; i < SITE_COUNT; ++i) {
        textcolor(9);
        cprintf("    %s", sites[i].name);
        textcolor(14);
        const int blanks = PHONE_COLUMN - 1 - 4 - static_cast<int>(std::strlen(sites[i].name));
        // The last entry leaves an empty row before the address.
        cprintf("%*s%s%s", blanks, "", sites[i].phone_and_place, i == SITE_COUNT - 1 ? "\r\n\n" : "\r\n");
    }
    textcolor(11);
    cprintf("You can write to us at:\r\n");
    textcolor(10);
    cprintf(
        "    Tarnex Group\r\n"
        "    2217 Quarry Hill Road\r\n"
        "    Harlow Springs, OH 45999\r\n\n");
    textcolor(15);
    cprintf("See ya in the future, probably in a world we create!\n");
    textcolor(7);
    con_printf("\n");
}
