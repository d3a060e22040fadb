// Entries 0..63, the same in every picture's palette.
#include "picture.h"

void set_common_palette(picture& pic) {
    for (int i = 0; i < 64 * 3; ++i) pic.palette[i] = uint8_t(i / 3);
}
