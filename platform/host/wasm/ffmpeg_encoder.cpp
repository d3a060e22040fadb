// --record under node: the WebAssembly program cannot start another
// process, so there is no ffmpeg to use and --record fails before the run
// with the message that names --record-video and --record-audio instead.
// The encoder's members are what recording.cpp links against; it never
// runs, so it takes every frame and sound as done (the sound of
// --record-audio comes by here too).
#include "platform/host/ffmpeg_encoder.h"

bool ffmpeg_on_path() { return false; }

ffmpeg_encoder::~ffmpeg_encoder() = default;

bool ffmpeg_encoder::start(const std::string&, int, int, std::string& error)
{
    error = "velmarik: this build cannot start ffmpeg";
    return false;
}

bool ffmpeg_encoder::write_video(const uint8_t*, std::string&) { return true; }

bool ffmpeg_encoder::write_audio(const int16_t*, int, std::string&) { return true; }

bool ffmpeg_encoder::finish(std::string&) { return true; }
