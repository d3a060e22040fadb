// The music player: MOD modules rendered by libxmp into the platform's sound
// output. The demo calls it only between parts.
#pragma once
#include <cstdint>

void modinit();
void modvolume(int16_t v1, int16_t v2, int16_t v3, int16_t v4);
void modsetup(const char* filename, int16_t option1, int16_t option2, int16_t mixing_rate, int16_t device,
              int16_t* status);
void modstop();
// The player as a fresh program finds it: stopped, every channel at full
// volume (the driver, when the program starts again after a seek).
void modreset();

// The file the player comes from, for the credits: libxmp's shared library
// as its users know it, the same in every build so that every build shows
// the same frames (NOT-BUGS.md).
const char* modplayer_file();
// The version of the libxmp the program runs on, as that library says.
const char* modplayer_version();
