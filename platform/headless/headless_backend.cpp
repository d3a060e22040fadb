// The headless backend: the emulated PC in memory, run on the main thread,
// with no window and no sound device.
//
// Needs: nothing of the host but its clock (and only for --clock real).
// Cannot: show anything or take real keys; the key script is the keyboard,
// and a key read with no scripted key left ends the run (status 3). The
// sound is rendered along the clock, sample-exactly, into --record-audio,
// and the recorders take a video frame at every refresh the clock passes;
// on the virtual clock both run far faster than real time.
// Ctrl+C, SIGTERM or SIGHUP (caught by platform_run) ends the run at the
// next platform call (status 130).
#include <ctime>

#include "platform/pc/backend.h"
#include "platform/pc/host_clock.h"
#include "platform/pc/interrupt.h"

namespace {

class headless_machine final : public platform_backend {
public:
    bool headless() const override { return true; }
    void publish(bool) override {}
    // Sleeps in short slices, so that Ctrl+C ends a long wait quickly.
    void sleep_until(int64_t deadline_ns) override
    {
        for (;;) {
            const int64_t left = deadline_ns - host_now_ns();
            if (left <= 0 || run_interrupted.load()) return;
            const int64_t slice = left < 50000000 ? left : 50000000;
            const timespec ts{static_cast<time_t>(slice / 1000000000), static_cast<long>(slice % 1000000000)};
            nanosleep(&ts, nullptr);
        }
    }
    void wait_for_key(std::optional<int64_t> deadline_ns) override
    {
        if (deadline_ns) sleep_until(*deadline_ns);
    }
    void lock_audio() override {}
    void unlock_audio() override {}
    bool sound_on() const override { return true; }
};

}  // namespace

// The headless machine, also the backend outside any run. Constant-
// initialised, so that it serves even other modules' static initialisers.
static headless_machine headless_instance;

platform_backend* active_backend = &headless_instance;

platform_backend& headless_backend() { return headless_instance; }

int run_headless(const platform_config&, const program_run& run)
{
    active_backend = &headless_backend();
    return run();
}
