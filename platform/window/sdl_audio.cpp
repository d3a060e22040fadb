// The window's sound device, its callback and the ring of rendered sound.
#include "platform/window/sdl_audio.h"

#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <mutex>

#include "platform/host/null_device.h"
#include "platform/pc/clock.h"
#include "platform/pc/mul_div.h"
#include "platform/pc/quoted_name.h"
#include "platform/pc/sound.h"
#include "platform/pc/sound_internal.h"

// While the sound is recorded: how far behind the clock the device plays
// the rendered sound, and how far its position may drift from that before
// it is set right.
constexpr int64_t PLAY_DELAY_NS = 100000000;
constexpr int64_t PLAY_DRIFT_FRAMES = SOUND_RATE / 25;
constexpr int RING_FRAMES = 1 << 16;

// The opened sound device, 0 without one.
static SDL_AudioDeviceID audio_device = 0;
// True while the device plays the sound rendered along the clock.
static bool sound_from_clock = false;
// That sound's last RING_FRAMES frames, the count rendered so far and the
// device's next frame (under ring_mutex).
static std::mutex ring_mutex;
static int16_t ring[2 * RING_FRAMES];
static int64_t ring_end = 0;
static int64_t play_position = 0;

static void audio_callback(void*, Uint8* stream, int len)
{
    int16_t* out = reinterpret_cast<int16_t*>(stream);
    const int frames = len / 4;
    if (!sound_from_clock) {
        sound_pull(out, frames);
        return;
    }
    // The rendered sound PLAY_DELAY_NS behind the clock; played on without a
    // jump unless the device's own clock drifted too far from ours.
    const int64_t due = mul_div_floor(std::max<int64_t>(0, clock_now_ns() - PLAY_DELAY_NS), SOUND_RATE, 1000000000);
    std::lock_guard<std::mutex> lock(ring_mutex);
    if (play_position < due - PLAY_DRIFT_FRAMES || play_position > due + PLAY_DRIFT_FRAMES) play_position = due;
    for (int i = 0; i < frames; ++i, ++play_position) {
        const bool held = play_position < ring_end && play_position >= ring_end - RING_FRAMES;
        const int64_t at = 2 * (play_position % RING_FRAMES);
        out[2 * i] = held ? ring[at] : 0;
        out[2 * i + 1] = held ? ring[at + 1] : 0;
    }
}

// ALSA writes several lines of its own to standard error when there is no
// sound card; they are kept back while the device opens, so that a missing
// device costs the user one line of ours.
void audio_open(bool from_clock)
{
    sound_from_clock = from_clock;
    ring_end = 0;
    play_position = 0;
    std::fflush(stderr);
    const int saved_stderr = ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0);
    const int null_fd = ::open(null_device(), O_WRONLY | O_CLOEXEC);
    if (saved_stderr >= 0 && null_fd >= 0) ::dup2(null_fd, STDERR_FILENO);
    bool opened = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    if (opened) {
        SDL_AudioSpec want{};
        want.freq = SOUND_RATE;
        want.format = AUDIO_S16SYS;
        want.channels = 2;
        want.samples = 1024;  // about 21 ms
        want.callback = audio_callback;
        SDL_AudioSpec have{};
        audio_device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
        opened = audio_device != 0;
    }
    if (saved_stderr >= 0) {
        ::dup2(saved_stderr, STDERR_FILENO);
        ::close(saved_stderr);
    }
    if (null_fd >= 0) ::close(null_fd);
    if (!opened) {
        std::fprintf(stderr, "velmarik: no audio device (%s); running silent\n", outside_text(SDL_GetError()).c_str());
        return;
    }
    SDL_PauseAudioDevice(audio_device, 0);
}

void audio_restart()
{
    audio_lock();
    {
        std::lock_guard<std::mutex> lock(ring_mutex);
        sound_from_clock = true;
        ring_end = 0;
        play_position = 0;
    }
    audio_unlock();
}

void audio_close()
{
    if (audio_device) SDL_CloseAudioDevice(audio_device);
    audio_device = 0;
}

bool audio_device_open() { return audio_device != 0; }

bool audio_from_clock() { return sound_from_clock; }

void audio_lock()
{
    if (audio_device) SDL_LockAudioDevice(audio_device);
}

void audio_unlock()
{
    if (audio_device) SDL_UnlockAudioDevice(audio_device);
}

void audio_add_rendered(int64_t first, const int16_t* samples, int frames)
{
    std::lock_guard<std::mutex> lock(ring_mutex);
    ring_end = first;
    for (int i = 0; i < frames; ++i, ++ring_end) {
        const int64_t at = 2 * (ring_end % RING_FRAMES);
        ring[at] = samples[2 * i];
        ring[at + 1] = samples[2 * i + 1];
    }
}
