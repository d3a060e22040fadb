// The sound's joints: what the platform's other files call of
// pc/sound.cpp. Not for the DOS program.
#pragma once
#include <cstdint>
#include <string>

// No source, nothing rendered yet, no recording.
void sound_reset();
// No source and nothing rendered yet, for a seek's replay.
void sound_restart();
// Fills `frames` stereo frames from the installed source, or with silence.
// The caller holds the audio lock (the device callback does).
void sound_pull(int16_t* out, int frames);
// True while a source is installed: the sound rendered along the clock is
// more than silence.
bool sound_has_source();
// Headless: renders the samples between the last position and `now_ns`
// (sample n lies at n / 48000 s), into the recording when there is one.
// Throws platform_ended when the recording cannot be written.
void sound_render_until(int64_t now_ns);
// Starts recording the headless sound to the WAV file `path`, open on `fd`
// (which the recording owns from then on); false with a message.
bool sound_start_recording(const std::string& path, int fd, std::string& error);
// Completes the recording (the header gets its sizes); false with a message.
bool sound_finish_recording(std::string& error);
