// The handoff between the program's thread and the main thread.
#include "platform/window/sdl_handoff.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>

// Wakes the program's thread when a key comes or the run is interrupted.
static std::mutex wake_mutex;
static std::condition_variable wake;
// The published copy of the machine and its generation (under view_mutex).
static std::mutex view_mutex;
static screen_view published;
static uint64_t published_generation = 0;
// Set while an unhandled "new picture" event is in SDL's queue.
static std::atomic<bool> redraw_event_pending{false};
// SDL's event type for "new picture" and for "the program has ended".
static Uint32 redraw_event = 0;

// True when the machine shows what `view` holds. A paced part publishes
// each frame twice (before its wait and after it), and drawing the same
// picture again would double the window's work.
static bool shows(const screen_view& view)
{
    return view.mode == machine.mode && view.cursor_col == machine.cursor_col &&
           view.cursor_row == machine.cursor_row && std::memcmp(view.dac, machine.dac, DAC_BYTES) == 0 &&
           std::memcmp(view.cells, machine.cells, sizeof view.cells) == 0 &&
           std::memcmp(view.memory, machine.memory, SCREEN_BYTES) == 0;
}

static void push_redraw_event()
{
    SDL_Event e{};
    e.type = redraw_event;
    SDL_PushEvent(&e);
}

void handoff_start()
{
    redraw_event = SDL_RegisterEvents(1);
    published_generation = 0;
}

void publish_machine()
{
    {
        std::lock_guard<std::mutex> lock(view_mutex);
        if (published_generation != 0 && shows(published)) return;
        machine_capture(published);
        ++published_generation;
    }
    if (!redraw_event_pending.exchange(true)) push_redraw_event();
}

void post_program_end() { push_redraw_event(); }

bool take_published(screen_view& view, uint64_t& generation)
{
    std::lock_guard<std::mutex> lock(view_mutex);
    if (published_generation == generation) return false;
    generation = published_generation;
    view = published;
    return true;
}

bool take_redraw_event(const SDL_Event& e)
{
    if (e.type != redraw_event) return false;
    redraw_event_pending = false;
    return true;
}

void wake_program()
{
    {
        std::lock_guard<std::mutex> lock(wake_mutex);
    }
    wake.notify_all();
}

void wait_for_wake(bool (*ready)())
{
    std::unique_lock<std::mutex> lock(wake_mutex);
    wake.wait(lock, ready);
}

void wait_for_wake(bool (*ready)(), int64_t until_ns)
{
    std::unique_lock<std::mutex> lock(wake_mutex);
    wake.wait_until(lock, std::chrono::steady_clock::time_point{std::chrono::nanoseconds(until_ns)}, ready);
}
