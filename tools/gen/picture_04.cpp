// Placeholder painter, replaced by the real picture.
#include "picture.h"

void paint_velmarik_04(picture& pic) {
    set_common_palette(pic);
    for (int i = 0; i < 64000; ++i) pic.pixels[i] = uint8_t(64 + (i / 320) % 192);
}
