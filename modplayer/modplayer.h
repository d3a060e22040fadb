// The music player: MOD modules rendered by libxmp into the platform's sound
// output. The demo calls it only between parts.
#pragma once
#include <cstdint>

void modinit();
void modvolume(int16_t v1, int16_t v2, int16_t v3, int16_t v4);
void modsetup(const char* filename, int16_t option1, int16_t option2, int16_t mixing_rate, int16_t device,
              int16_t* status);
void modstop();

// The file the player comes from, for the credits: the shared library the
// dynamic loader took libxmp from (libxmp.so.4), or, where the program was
// linked with libxmp itself (the WebAssembly builds), the library file the
// build linked (libxmp.a).
const char* modplayer_file();
