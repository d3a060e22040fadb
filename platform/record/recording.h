// The recordings that follow the emulated clock: --record-video (Y4M) and
// --record (ffmpeg, which also gets the sound).
#pragma once
#include <cstdint>
#include <string>

#include "platform/pc/config.h"

// Whether --record's ffmpeg exists; false with a message.
bool recording_possible(const platform_config& config, std::string& error);
// Ends any earlier recording, then starts the --record-video file on its
// open descriptor `video_fd`, which it owns from then on (-1: none); false
// with a message.
bool recording_reset(const platform_config& config, int video_fd, std::string& error);
// True when video frames are recorded (--record-video or --record).
bool recording_video();
// Writes a frame for every refresh that started by `now_ns` and has none
// yet (the clock's follower while video is recorded). Throws platform_ended
// when an output cannot be written.
void recording_take_frames(int64_t now_ns);
// Hands rendered sound to --record's ffmpeg (the sound's follower while it
// records). Throws platform_ended when it stopped reading.
void recording_add_sound(const int16_t* samples, int frames);
// Closes the outputs, waiting for ffmpeg; false with a message.
bool recording_finish(std::string& error);
