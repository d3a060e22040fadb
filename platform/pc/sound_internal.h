// The sound's joints: what the platform's other files call of
// pc/sound.cpp. Not for the DOS program.
#pragma once
#include <cstdint>

// No source, nothing rendered yet, no followers.
void sound_reset();
// No source and nothing rendered yet, for a seek's replay.
void sound_restart();
// Fills `frames` stereo frames from the installed source, or with silence.
// The caller holds the audio lock (the device callback does).
void sound_pull(int16_t* out, int frames);
// True while a source is installed: the sound rendered along the clock is
// more than silence.
bool sound_has_source();
// Renders the samples between the last position and `now_ns` (sample n
// lies at n / 48000 s), and hands those heard to the followers and the
// backend. Throws platform_ended when a follower's output cannot be written.
void sound_render_until(int64_t now_ns);

// Takes `frames` stereo frames of the sound rendered along the clock, in
// order, a seek's hidden stretch left out (the WAV recording, ffmpeg).
// Throws platform_ended when its output cannot be written.
using sound_follower = void (*)(const int16_t* samples, int frames);
// Registers a recording of the sound, which the run does at its start: from
// then on the sound is rendered along the clock, silence included, and
// handed to the followers in the order registered.
void follow_sound(sound_follower follower);
// True when the sound is recorded (a follower is registered): it is then
// rendered along the clock in every backend, and a viewer plays that.
bool sound_recorded();
