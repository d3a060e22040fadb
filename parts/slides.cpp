// Full-screen pictures between the animated parts: each faded in from
// black, held, and faded out. Slides read no keys; keys pressed meanwhile
// wait for the driver's next check.
#include "assets/index.h"
#include "assets/pcx.h"
#include "graphics/screen.h"
#include "graphics/screenbuf.h"
#include "graphics/screenc.h"
#include "parts/parts.h"
#include "platform/pc/clock.h"

void show_pic(const char* name, int16_t seconds)
{
    load_pic(name);
    clrpalette(0, 256);
    blitscreen(pcxbuf.image);
    fadepalin(0, 256, pcxbuf.palette);
    wait_seconds(seconds);
    fadepalout(0, 256);
}

void pictures()
{
    show_pic("VELMARIK.07", 4);
    show_pic("VELMARIK.09", 4);
    show_pic("VELMARIK.16", 4);
    show_pic("VELMARIK.17", 4);

    // The text card takes its colours from the picture still in the slot.
    cls(screenbuf);
    write2(160, 95, 1, "You can contact us at:");
    blitscreen(screenbuf);
    fadepalin(0, 256, pcxbuf.palette);
    wait_seconds(4);
    fadepalout(0, 256);

    show_pic("VELMARIK.19", 4);
    show_pic("VELMARIK.18", 4);
}
