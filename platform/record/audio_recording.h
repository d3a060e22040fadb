// --record-audio: the sound rendered along the clock, into a WAV file.
#pragma once
#include <cstdint>
#include <string>

// Ends any earlier recording, then starts the WAV file `path` on its open
// descriptor `fd`, which it owns from then on (-1: none); false with a
// message.
bool audio_recording_open(const std::string& path, int fd, std::string& error);
// The pc's sound follower: appends the sound. Throws platform_ended when it
// cannot be written.
void audio_recording_take(const int16_t* samples, int frames);
// Completes the file (the header gets its sizes); false with a message.
bool audio_recording_close(std::string& error);
