// The text cards: the quotation at the start of a pass, the music credit,
// and the advertisement that comes up out of a white flash. Cards read no
// keys.
#include <cstring>

#include "assets/index.h"
#include "assets/pcx.h"
#include "graphics/screen.h"
#include "graphics/screenbuf.h"
#include "graphics/screenc.h"
#include "parts/parts.h"
#include "platform/pc/clock.h"

static constexpr int PALETTE_BYTES = 768;
static constexpr uint8_t DAC_MAX = 63;

// Shows what has been drawn into screenbuf, faded in with the colours of the
// picture in the slot, for `seconds`.
static void show_card(int16_t seconds)
{
    blitscreen(screenbuf);
    fadepalin(0, 256, pcxbuf.palette);
    wait_seconds(seconds);
    fadepalout(0, 256);
}

void intro_part()
{
    // Only this picture's palette is used here.
    load_pic("VELMARIK.10");
    cls(screenbuf);
    clrpalette(0, 256);
    blitscreen(screenbuf);

    write2(160, 90, 1, "What you are about to");
    write2(160, 110, 1, "witness is not real. . .");
    show_card(2);

    cls(screenbuf);
    write2(160, 90, 1, "Unless you have the power");
    write2(160, 110, 1, "to dream electronic dreams!");
    show_card(2);

    cls(screenbuf);
    write2(160, 90, 1, "If there were dreams to sell,");
    write2(160, 110, 1, "what would you buy?");
    write4(160, 130, 0, "- Thomas Lovell Beddoes");
    show_card(2);
}

void mod_credit()
{
    cls(screenbuf);
    clrpalette(0, 256);
    blitscreen(screenbuf);

    write4(160, 94, 1, "MOD:  Glass Horizon");
    write4(160, 110, 1, "By:  Jarek Solvane");
    show_card(4);
}

void mv_ad_part()
{
    uint8_t palette[PALETTE_BYTES];

    // The picture on the screen flashes to white, one step per component.
    for (int step = 0; step < 64; ++step) {
        readpalette(0, 256, palette);
        for (uint8_t& component : palette)
            if (component < DAC_MAX) ++component;
        setpalette(palette, 0, 255);
    }
    std::memset(palette, DAC_MAX, sizeof palette);
    setpalette(palette, 0, 255);

    load_pic("VELMARIK.23");
    std::memcpy(screenbuf, pcxbuf.image, SCREEN_BYTES);
    write2(160, 120, 1, "Tarnex Group's future products");
    write2(160, 140, 1, "will fully support Media Vision");
    write2(160, 160, 1, "Sound and video products!");
    blitscreen(screenbuf);

    // Out of the white, every component down to the picture's own.
    for (int step = 0; step < 64; ++step) {
        readpalette(0, 256, palette);
        for (int k = 0; k < PALETTE_BYTES; ++k)
            if (palette[k] > pcxbuf.palette[k]) --palette[k];
        setpalette(palette, 0, 255);
    }

    wait_seconds(5);
    fadepalout(0, 256);
}
