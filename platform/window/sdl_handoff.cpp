// The handoff between the program's thread and the main thread.
#include "platform/window/sdl_handoff.h"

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
// Wakes the main thread when there is news, which it has not seen yet
// while `news` holds (under news_mutex).
static std::mutex news_mutex;
static std::condition_variable news_wake;
static bool news = false;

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

static void tell_main_thread()
{
    {
        std::lock_guard<std::mutex> lock(news_mutex);
        if (news) return;
        news = true;
    }
    news_wake.notify_one();
}

void handoff_start()
{
    published_generation = 0;
    std::lock_guard<std::mutex> lock(news_mutex);
    news = false;
}

void publish_machine()
{
    {
        std::lock_guard<std::mutex> lock(view_mutex);
        if (published_generation != 0 && shows(published)) return;
        machine_capture(published);
        ++published_generation;
    }
    tell_main_thread();
}

void post_program_end() { tell_main_thread(); }

void wait_for_news(int64_t until_ns)
{
    std::unique_lock<std::mutex> lock(news_mutex);
    news_wake.wait_until(lock, std::chrono::steady_clock::time_point{std::chrono::nanoseconds(until_ns)},
                         [] { return news; });
    news = false;
}

bool take_published(screen_view& view, uint64_t& generation)
{
    std::lock_guard<std::mutex> lock(view_mutex);
    if (published_generation == generation) return false;
    generation = published_generation;
    view = published;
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
