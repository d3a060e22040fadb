// The backends: the small interface the core calls, and the two runs every
// build provides.
//
// A run is either headless (--headless) or shown to a viewer, and a build
// holds exactly one viewer: natively the SDL window (platform/window), in
// the browser build the page (platform/web), under node none
// (platform/no_viewer). So the choice is two entry points resolved at link
// time, and the build's list of sources (CMakeLists.txt) names the viewer's
// folder. A table of backends would have nothing to choose between, and a
// #if would put every backend's name into shared code; this way a new
// backend is new files and one line of the build.
#pragma once
#include <cstdint>
#include <functional>
#include <optional>

#include "platform/pc/config.h"

// The core calls it from the DOS program's thread. A backend may run
// threads of its own behind it (the window draws and plays on others), or
// none: then its waits hand the thread to the host's event loop meanwhile
// (a browser page's waits are yields to the browser), and the audio lock
// has nothing to keep out.
class platform_backend {
public:
    virtual ~platform_backend() = default;
    // No viewer: scripted keys are the only keys, a key read with none left
    // ends the run, and the sound is rendered along the clock.
    virtual bool headless() const = 0;
    // Lets the viewer see the machine as it stands; without `force` the
    // backend may skip it when it did so very recently.
    virtual void publish(bool force) = 0;
    // Sleeps until the host's steady clock reads `deadline_ns`, or until the
    // run is interrupted (the caller checks that afterwards).
    virtual void sleep_until(int64_t deadline_ns) = 0;
    // Sleeps until a key code is waiting, the run is interrupted or (when
    // given) the host's steady clock reads `deadline_ns`.
    virtual void wait_for_key(std::optional<int64_t> deadline_ns) = 0;
    // While the recorders follow the clock, the core gives both waits
    // deadlines at most follow_interval_ns() ahead and waits again after
    // each: they must sleep or hand the thread to the host meanwhile, never
    // spin.
    virtual int64_t follow_interval_ns() const { return 10000000; }
    // Keeps the sound device's callback out while the source changes; no-ops
    // where nothing pulls the sound on another thread.
    virtual void lock_audio() = 0;
    virtual void unlock_audio() = 0;
    // True when sound is produced (sound_available).
    virtual bool sound_on() const = 0;
    // True when the sound is rendered along the clock and handed to
    // play_rendered_sound, rather than pulled by a device of the backend's.
    virtual bool sound_along_clock() const { return headless(); }
    // The sound rendered along the clock that is heard, for a backend that
    // plays it (a viewer, while the sound is recorded or after a seek): in
    // order, `samples` being the `first`th sample of the run on; a seek's
    // hidden stretch is left out.
    virtual void play_rendered_sound(int64_t first, const int16_t* samples, int frames)
    {
        (void)first;
        (void)samples;
        (void)frames;
    }
    // The program starts again for a seek: the sound rendered along the
    // clock starts again at sample 0, after a hidden stretch. A backend
    // that plays sound forgets what it has queued and plays that rendering
    // from then on.
    virtual void restarted() {}
};

// The backend of the run in progress; the headless one outside a run.
extern platform_backend* active_backend;

platform_backend& headless_backend();

// The DOS program's run, as platform_run hands it to the backend: it runs
// the program and finishes the run (the outputs closed, the final text
// screen on standard output), and returns the exit status.
using program_run = std::function<int()>;

// The two runs, chosen by --headless (platform_run), each with the run's
// settings. Each makes its backend active_backend, calls `run` once and
// returns the exit status. run_headless is platform/headless's; run_viewer
// is the build's viewer's, and returns 1 after one message when there is
// nothing to show the machine on.
int run_headless(const platform_config& config, const program_run& run);
int run_viewer(const platform_config& config, const program_run& run);
