// The off-screen frame buffer.
#include "graphics/screenbuf.h"

uint8_t* screenbuf = nullptr;
