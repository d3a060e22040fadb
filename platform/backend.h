// The small interface behind which the two backends (headless, window) sit.
// The core calls it from the DOS program's thread; it is chosen once at the
// start of a run.
#pragma once
#include <cstdint>
#include <optional>

class platform_backend {
public:
    virtual ~platform_backend() = default;
    // No window: scripted keys are the only keys, a key read with none left
    // ends the run, and the sound is rendered along the clock.
    virtual bool headless() const = 0;
    // Lets the viewer see the machine as it stands; without `force` the
    // backend may skip the copy when it made one very recently.
    virtual void publish(bool force) = 0;
    // Sleeps until the host's steady clock reads `deadline_ns`, or until the
    // run is interrupted (the caller checks that afterwards).
    virtual void sleep_until(int64_t deadline_ns) = 0;
    // Sleeps until a key code is waiting, the run is interrupted or (when
    // given) the host's steady clock reads `deadline_ns`.
    virtual void wait_for_key(std::optional<int64_t> deadline_ns) = 0;
    // Keeps the sound callback out while the source changes.
    virtual void lock_audio() = 0;
    virtual void unlock_audio() = 0;
    // True when sound is produced (sound_available).
    virtual bool sound_on() const = 0;
    // The sound rendered along the clock, in order from the run's first
    // sample, for a backend that plays it (the window, while the sound is
    // recorded).
    virtual void play_rendered_sound(const int16_t* samples, int frames)
    {
        (void)samples;
        (void)frames;
    }
};

// The backend of the run in progress; the headless one outside a run.
extern platform_backend* active_backend;

platform_backend& headless_backend();

// Host steady-clock time in nanoseconds.
int64_t host_now_ns();
