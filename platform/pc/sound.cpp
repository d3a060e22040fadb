// The sound source the music player installs, and the rendering that
// follows the clock sample by sample (headless, and the window while the
// sound is recorded), handed to the recordings that follow it.
#include "platform/pc/sound.h"

#include <cstring>
#include <vector>

#include "platform/pc/backend.h"
#include "platform/pc/show_internal.h"
#include "platform/pc/sound_internal.h"

// The installed source and its argument (nullptr: silence).
static sound_source source = nullptr;
static void* source_user = nullptr;
// The index of the next sample to render along the clock.
static int64_t rendered_frames = 0;
// The recordings of the sound, in the order registered.
static std::vector<sound_follower> followers;

void sound_set_source(sound_source new_source, void* user)
{
    active_backend->lock_audio();
    source = new_source;
    source_user = user;
    active_backend->unlock_audio();
}

bool sound_available() { return active_backend->sound_on(); }

bool sound_has_source() { return source != nullptr; }

void sound_pull(int16_t* out, int frames)
{
    if (source)
        source(out, frames, source_user);
    else
        std::memset(out, 0, sizeof(int16_t) * 2 * static_cast<size_t>(frames));
}

void sound_reset()
{
    source = nullptr;
    source_user = nullptr;
    rendered_frames = 0;
    followers.clear();
}

void sound_restart()
{
    sound_set_source(nullptr, nullptr);
    rendered_frames = 0;
}

void follow_sound(sound_follower follower) { followers.push_back(follower); }

bool sound_recorded() { return !followers.empty(); }

// The index of the first sample at or after `ns`: sample n lies at n / 48000 s.
static int64_t first_sample_from(int64_t ns)
{
    return static_cast<int64_t>((static_cast<__int128>(ns) * SOUND_RATE + 999999999) / 1000000000);
}

void sound_render_until(int64_t now_ns)
{
    // Every sample before `now_ns` is due.
    const int64_t due = first_sample_from(now_ns);
    // A seek's hidden stretch is rendered, so that the music goes on from
    // where it would be, and heard or recorded by no one.
    const int64_t hidden_until = hidden_until_ns();
    const int64_t shown_from = hidden_until < now_ns ? first_sample_from(hidden_until) : due;
    // Silence that nobody hears or records costs nothing: a key scripted
    // hours ahead must not make the virtual clock render every sample.
    if (!source && followers.empty()) {
        if (rendered_frames < due) rendered_frames = due;
        return;
    }
    static int16_t chunk[2 * 4096];
    while (rendered_frames < due) {
        const int frames = due - rendered_frames < 4096 ? static_cast<int>(due - rendered_frames) : 4096;
        sound_pull(chunk, frames);
        const int64_t hidden = shown_from - rendered_frames;
        const int skip = hidden <= 0 ? 0 : hidden >= frames ? frames : static_cast<int>(hidden);
        rendered_frames += frames;
        if (skip == frames) continue;
        const int16_t* shown = chunk + 2 * skip;
        for (sound_follower follow : followers) follow(shown, frames - skip);
        active_backend->play_rendered_sound(rendered_frames - frames + skip, shown, frames - skip);
    }
}
