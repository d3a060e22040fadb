// The window's sound device: it pulls the program's sound source itself, or,
// while the sound is recorded or after a seek, plays the rendering that
// follows the clock.
#pragma once
#include <cstdint>

// Opens the sound device for a run; with `from_clock` it plays what
// audio_add_rendered hands it instead of pulling the source. Without a
// device the run is silent after one warning.
void audio_open(bool from_clock);
// From a seek on: the device plays what audio_add_rendered hands it, from
// the replay's first sample, with nothing of the sound queued before.
void audio_restart();
// Closes the device at the end of the run.
void audio_close();
// True when a device is open.
bool audio_device_open();
// True when the run's sound is the rendering that follows the clock (with
// or without a device).
bool audio_from_clock();
// Keep the device's callback out while the sound source changes.
void audio_lock();
void audio_unlock();
// The sound rendered along the clock, in order, `samples` being the run's
// `first`th sample on.
void audio_add_rendered(int64_t first, const int16_t* samples, int frames);
