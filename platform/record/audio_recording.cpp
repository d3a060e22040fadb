// The WAV recording of the sound.
#include "platform/record/audio_recording.h"

#include "platform/pc/exit.h"
#include "platform/pc/sound.h"
#include "platform/record/wav_writer.h"

// The --record-audio file.
static wav_writer recording;

bool audio_recording_open(const std::string& path, int fd, std::string& error)
{
    std::string ignored;
    recording.close(ignored);
    return fd < 0 || recording.open(path, fd, SOUND_RATE, error);
}

void audio_recording_take(const int16_t* samples, int frames)
{
    std::string error;
    if (recording.is_open() && !recording.write(samples, frames, error)) throw platform_ended{1, error};
}

bool audio_recording_close(std::string& error) { return recording.close(error); }
