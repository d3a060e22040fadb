// Sound output: the music player hands the platform a source of samples,
// and the platform pulls from it at 48000 Hz, interleaved stereo, 16 bits.
#pragma once
#include <cstdint>

constexpr int SOUND_RATE = 48000;

// Fills `frames` stereo frames (2 x frames values). Called on the audio
// thread in the window, and on the demo's thread as the clock advances in
// headless mode; it must not call back into the platform.
using sound_source = void (*)(int16_t* out, int frames, void* user);

// Installs the source (nullptr: silence). When it returns, no call of the
// previous source is running or will start. Called by modsetup and modstop.
void sound_set_source(sound_source source, void* user);

// True when sound is produced somewhere (a device opened, or headless
// rendering); false when the window backend found no audio device.
bool sound_available();
