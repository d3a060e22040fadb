// The window backend (SDL2), the viewer of a native build (run_viewer, see
// backend.h): the DOS program runs on a worker thread; the main thread owns
// the window, its events and the rendering, and shows the latest copy of
// the machine (display memory, DAC, text cells, mode) that the program
// published at its platform calls, at the host's refresh with vsync, so the
// picture never tears whatever the program's frame rate.
// Where OpenGL is a software rasteriser (no GPU, or Xvfb), it scales the
// picture itself into the window's surface instead, once per new picture.
//
// Needs: a display (X11 or Wayland) and, for sound, an audio device; without
// an audio device it runs silent after one warning.
// Cannot: run on the virtual clock; scripted keys work, but once the script
// is used up it waits for real keys.
//
// Recording: the recorders follow the emulated clock (here the host's) on
// the program's thread, as in headless runs. While the sound is recorded,
// or after a seek (--from: the stretch before it runs unseen and unheard on
// the virtual clock), it is rendered along the clock there too, and the
// device plays that
// rendering a fixed 100 ms behind the clock instead of pulling the source
// itself (a music source can only be played once), so the file and the
// loudspeaker get the same samples and the file is exact to the sample.
// Focus changes nothing: the clock and the sound run on.
//
// Keys: Alt+Enter and F11 toggle full screen and are not delivered, nor are
// the seek keys (sdl_events): Ctrl+Left and Ctrl+Right back and forward
// 10 s, Ctrl+Page Up and Ctrl+Page Down the previous and next part's start,
// Ctrl+Home the show's start; a seek starts the program again from a clean
// machine in the same process, which runs unseen on the virtual clock to
// that moment (pc/show, the run's program_run). While
// the window has focus it grabs the keyboard so that Alt+Esc reaches the
// program; where a desktop still takes Alt+Esc, Ctrl+F12 delivers the same
// codes (0, 1). F12 writes a screenshot into the current directory (see
// screenshot.h) and is not delivered either. Closing the window, Ctrl+C,
// SIGTERM or SIGHUP ends the run (status 130; the signals are
// platform_run's, so SDL leaves them alone); when the program has ended,
// its last screen stays until a key, the close button or one of those.
// The pointer hides in full screen, and over a window after 2 s without
// motion.
//
// Here: the backend object and the run. sdl_handoff passes the machine and
// the wake-ups between the threads, sdl_audio is the sound device,
// sdl_picture the window and its drawing, sdl_events the main thread's
// events and keys (sdl_keymap hands them to the PC keyboard table),
// sdl_display watches the display's connection (when it breaks, the run
// ends as failed, status 1, with its recordings finished) and asks the X
// server what only it knows.
#include <SDL.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "platform/pc/backend.h"
#include "platform/pc/clock.h"
#include "platform/pc/host_clock.h"
#include "platform/pc/interrupt.h"
#include "platform/pc/keyboard_internal.h"
#include "platform/pc/machine.h"
#include "platform/pc/quoted_name.h"
#include "platform/pc/show_internal.h"
#include "platform/pc/sound_internal.h"
#include "platform/window/sdl_audio.h"
#include "platform/window/sdl_display.h"
#include "platform/window/sdl_events.h"
#include "platform/window/sdl_handoff.h"
#include "platform/window/sdl_picture.h"

namespace {

// The program publishes at most this often unless it is about to wait.
constexpr int64_t PUBLISH_INTERVAL_NS = 4000000;
// How long the program may take to unwind after the window closed; with
// --record, ffmpeg may need a while to complete its file.
constexpr int64_t UNWIND_LIMIT_NS = 2000000000;
constexpr int64_t RECORD_UNWIND_LIMIT_NS = 60000000000;

class window_machine final : public platform_backend {
public:
    bool headless() const override { return false; }

    void publish(bool force) override
    {
        const int64_t now = host_now_ns();
        if (!force && now - last_publish < PUBLISH_INTERVAL_NS) return;
        last_publish = now;
        publish_machine();
    }

    void sleep_until(int64_t deadline_ns) override
    {
        wait_for_wake([] { return run_interrupted.load() || show_seek_pending(); }, deadline_ns);
    }

    void wait_for_key(std::optional<int64_t> deadline_ns) override
    {
        auto ready = [] { return run_interrupted.load() || show_seek_pending() || keyboard_has_code(); };
        if (deadline_ns)
            wait_for_wake(ready, *deadline_ns);
        else
            wait_for_wake(ready);
    }

    void play_rendered_sound(int64_t first, const int16_t* samples, int frames) override
    {
        audio_add_rendered(first, samples, frames);
    }
    bool sound_along_clock() const override { return audio_from_clock(); }
    // From a seek on, the device plays the music rendered along the clock,
    // as after --from.
    void restarted() override { audio_restart(); }
    void lock_audio() override { audio_lock(); }
    void unlock_audio() override { audio_unlock(); }
    // A recorded sound is produced even without a device.
    bool sound_on() const override { return audio_device_open() || audio_from_clock(); }

private:
    int64_t last_publish = 0;
};

// The backend of a window run (active_backend while it lasts).
window_machine window_instance;

// On the program's thread. An Alt+Esc that came during a card is dropped
// unread at the next part's start, as the original did; the viewer would
// otherwise wait for an abort that never comes.
void on_alt_esc(alt_esc_event event)
{
    if (event == alt_esc_event::discarded && machine.mode == 0x13)
        std::fprintf(stderr, "velmarik: Alt+Esc came during a card; press it again during the part\n");
}

}  // namespace

int run_viewer(const platform_config& config, const program_run& run)
{
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY") && !std::getenv("SDL_VIDEODRIVER")) {
        std::fprintf(stderr, "velmarik: no display available; use --headless to run without a window\n");
        return 1;
    }
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        // SDL's words may hold SDL_VIDEODRIVER's value, which comes from outside.
        std::fprintf(stderr, "velmarik: no display available (%s); use --headless to run without a window\n",
                     outside_text(SDL_GetError()).c_str());
        return 1;
    }
    // Without a display SDL quietly falls back to drawing into memory.
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0) {
        std::fprintf(stderr, "velmarik: no display available; use --headless to run without a window\n");
        SDL_Quit();
        return 1;
    }
    window_state w;
    if (!open_window(w, config)) {
        std::fprintf(stderr, "velmarik: cannot open the window: %s\n", outside_text(SDL_GetError()).c_str());
        close_window(w);
        SDL_Quit();
        return 1;
    }
    watch_display(w.window);
    handoff_start();
    // After a seek the music must be where an unbroken run has it: rendered
    // along the clock through the hidden stretch, as for a recording.
    audio_open(sound_recorded() || hidden_until_ns() > 0);

    active_backend = &window_instance;
    keyboard_watch_alt_esc(on_alt_esc);
    window_instance.publish(true);

    std::atomic<bool> done{false};
    int status = 0;
    std::thread program([&] {
        status = run();
        done = true;
        post_program_end();
    });

    event_loop loop{w};
    static screen_view view;
    machine_capture(view);
    loop.shown = &view;
    uint64_t generation = 0;
    blink_phase blink{};
    int64_t unwind_deadline = 0;
    while (!done) {
        wait_for_news(loop.wake_ns(view));
        if (!display_lost()) loop.pump();
        if (loop.quit) run_interrupted = true;
        // A signal sets it too, and this thread wakes the program.
        if (run_interrupted && unwind_deadline == 0) {
            wake_program();
            unwind_deadline = host_now_ns() + (config.record.empty() ? UNWIND_LIMIT_NS : RECORD_UNWIND_LIMIT_NS);
        }
        if (unwind_deadline != 0 && host_now_ns() > unwind_deadline && !done) {
            if (const char* failure = run_failure.load()) std::fprintf(stderr, "%s\n", failure);
            std::fprintf(stderr, "velmarik: the program does not stop; leaving it\n");
            std::fflush(stdout);
            std::_Exit(run_failure.load() ? 1 : 130);
        }
        if (!display_lost()) {
            loop.show(view, generation, blink);
            loop.title_position();
        }
    }
    program.join();
    keyboard_watch_alt_esc(nullptr);
    // A seek past the end ran the end unseen: its last screen is shown.
    publish_machine();

    // The last screen stays until a key, a scripted key or the close button.
    if (status != 130 && !loop.quit && !display_lost()) {
        const std::optional<int64_t> scripted = keyboard_next_script_time();
        while (!loop.quit && !run_interrupted && !display_lost() && !loop.key_after_end &&
               !(scripted && clock_now_ns() >= *scripted)) {
            wait_for_news(loop.wake_ns(view));
            loop.pump();
            loop.show(view, generation, blink);
        }
    }

    active_backend = &headless_backend();
    audio_close();
    // Closing the window needs its display; without one the process ends
    // soon after anyway.
    if (!display_lost()) {
        close_window(w);
        SDL_Quit();
    }
    return status;
}
