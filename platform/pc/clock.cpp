// The active clock (real or virtual), its waits, the poll at every platform
// call and the BIOS tick count.
#include "platform/pc/clock.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <ctime>

#include "platform/pc/backend.h"
#include "platform/pc/clock_internal.h"
#include "platform/pc/exit.h"
#include "platform/pc/followers.h"
#include "platform/pc/host_clock.h"
#include "platform/pc/interrupt.h"
#include "platform/pc/keyboard_internal.h"
#include "platform/pc/mul_div.h"
#include "platform/pc/refresh.h"
#include "platform/pc/show_internal.h"

// True on the virtual clock. Atomic, as the two times below: the window's
// threads read the clock.
static std::atomic<bool> virtual_clock{true};
// True while a seek runs unseen on the virtual clock and the run's own clock
// is the real one, taken up at the seek's instant.
static bool real_after_seek = false;
// The virtual clock's present time in ns.
static std::atomic<int64_t> virtual_now_ns{0};
// Host steady time at which the active clock read 0.
static std::atomic<int64_t> host_start_ns{0};
// Nanoseconds since local midnight when the clock read 0 (0 on the virtual
// clock, so that its tick counts are the same on every run).
static int64_t midnight_offset_ns = 0;
// Calendar time when the clock read 0.
static int64_t calendar_start = 0;
// The real clock's time that the port accesses have brought the machine to;
// the clock reads no earlier. Atomic: the window's threads read the clock.
static std::atomic<int64_t> spent_until_ns{0};
// How far the real clock runs behind the host's since the last wait ended
// late (at most CATCH_UP_NS); the waits after it sleep that much less.
static std::atomic<int64_t> behind_ns{0};
// The end of the real clock's wait in progress (or INT64_MAX): until the
// program wakes, the clock reads no later, however late the host wakes it.
static std::atomic<int64_t> wait_end_ns{INT64_MAX};
// The first refresh start after the virtual clock's last platform_poll:
// port time that reaches it polls again, so the recorders take the frame.
static int64_t poll_due_ns = 0;

// The real clock sleeps off the ports' time once they owe a millisecond:
// fine enough for the window to show a palette loop step by step, coarse
// enough for a sleep to pay.
static constexpr int64_t OWED_SLEEP_NS = 1000000;
// A wait the host ends this late or less (a browser's timer behind its page's
// drawing, a page that wakes at its next animation frame) ends on the machine
// at its own time, as a DOS machine's wait ended at the retrace: the clock
// then runs that far behind the host and catches up by sleeping less, so that
// late wake-ups neither cost the parts counted in refreshes their refreshes
// nor add up. A host later still has stalled; the machine loses the rest.
static constexpr int64_t CATCH_UP_NS = 100000000;

void clock_reset(clock_kind kind, bool seek)
{
    virtual_clock = kind == clock_kind::virtual_clock || seek;
    real_after_seek = seek && kind == clock_kind::real;
    virtual_now_ns = 0;
    host_start_ns = host_now_ns();
    const std::time_t now = std::time(nullptr);
    calendar_start = static_cast<int64_t>(now);
    midnight_offset_ns = 0;
    spent_until_ns = 0;
    behind_ns = 0;
    wait_end_ns = INT64_MAX;
    poll_due_ns = 0;
    if (kind == clock_kind::real) {
        std::tm local{};
        localtime_r(&now, &local);
        const auto since_second = std::chrono::system_clock::now().time_since_epoch() % std::chrono::seconds(1);
        midnight_offset_ns =
            (static_cast<int64_t>(local.tm_hour) * 3600 + local.tm_min * 60 + local.tm_sec) * 1000000000 +
            std::chrono::duration_cast<std::chrono::nanoseconds>(since_second).count();
    }
}

void clock_restart(clock_kind kind)
{
    const int64_t midnight_offset = midnight_offset_ns;
    const int64_t calendar = calendar_start;
    clock_reset(kind, true);
    midnight_offset_ns = midnight_offset;
    calendar_start = calendar;
}

static int64_t host_clock_ns() { return host_now_ns() - host_start_ns; }

// The real clock's present time, before a clip's end.
static int64_t real_now_ns()
{
    const int64_t host = host_clock_ns() - behind_ns;
    const int64_t spent = spent_until_ns;
    return std::min(std::max(host, spent), wait_end_ns.load());
}

int64_t clock_now_ns()
{
    const int64_t now = virtual_clock ? virtual_now_ns.load() : real_now_ns();
    // A clip's end is the last instant the run sees.
    const int64_t end = show_end_ns();
    return now < end ? now : end;
}

// The seek's instant has come: the real clock goes on from the virtual
// clock's time.
static void take_up_real_clock()
{
    host_start_ns = host_now_ns() - virtual_now_ns;
    spent_until_ns = virtual_now_ns.load();
    behind_ns = 0;
    virtual_clock = false;
    real_after_seek = false;
}

int64_t clock_host_deadline_ns(int64_t ns) { return host_start_ns + ns + behind_ns; }

void platform_poll()
{
    if (run_interrupted.load()) {
        // The run ends at the host's present, not behind it: what the lag
        // kept were a late wake-up's refreshes, and the recordings hold
        // everything up to the signal.
        behind_ns = 0;
        throw platform_ended{130, ""};
    }
    if (show_seek_pending()) throw show_restart{};
    if (real_after_seek && virtual_now_ns >= hidden_until_ns()) take_up_real_clock();
    const int64_t now = clock_now_ns();
    // A clip ends the run as its end would, after the outputs have caught up.
    if (now >= show_end_ns()) throw platform_ended{0, ""};
    if (virtual_clock) poll_due_ns = next_refresh_after(now);
    keyboard_release_due(now);
    followers_catch_up(now);
}

void clock_wait_until(int64_t ns)
{
    if (virtual_clock) {
        // A seek that goes on on the real clock takes it up at its instant,
        // also in the middle of a wait.
        const int64_t hidden_until = hidden_until_ns();
        const int64_t stop = real_after_seek && ns > hidden_until ? hidden_until : ns;
        if (stop > virtual_now_ns) virtual_now_ns = stop;
        if (!real_after_seek || virtual_now_ns < hidden_until) {
            platform_poll();
            return;
        }
        take_up_real_clock();
    }
    // A wait also pays what the ports still owe. It sleeps until the host
    // reaches its end, so a clock behind catches up. A clip's end ends it
    // early.
    const int64_t end = show_end_ns();
    int64_t until = std::max(ns, real_now_ns());
    if (until > end) until = end;
    if (until > host_clock_ns()) {
        wait_end_ns = until;
        active_backend->publish(true);
        // The recordings keep up with a sleeping program, as the window's
        // sound does, and a run that is killed has them up to its end.
        for (;;) {
            active_backend->sleep_until(*follow_wake_ns(host_start_ns + until));
            if (run_interrupted.load() || show_seek_pending() || host_clock_ns() >= until) break;
            recorders_follow_clock(clock_now_ns());
        }
    }
    // Once over, the machine is where the wait ended, however late the host
    // woke (within CATCH_UP_NS).
    const int64_t late = host_clock_ns() - until;
    if (late >= 0) {
        spent_until_ns = until;
        behind_ns = std::min(late, CATCH_UP_NS);
    }
    wait_end_ns = INT64_MAX;
    platform_poll();
}

uint32_t bios_ticks()
{
    platform_poll();
    // 1193182 / 65536 ticks per second; a 32-bit count that keeps counting
    // past midnight.
    const int64_t since_midnight = midnight_offset_ns + clock_now_ns();
    return static_cast<uint32_t>(mul_div_floor(since_midnight, 1193182, 65536LL * 1000000000));
}

int64_t calendar_seconds() { return calendar_start + clock_now_ns() / 1000000000; }

void wait_seconds(int seconds)
{
    if (seconds <= 0) {
        platform_poll();
        return;
    }
    clock_wait_until(clock_now_ns() + static_cast<int64_t>(seconds) * 1000000000);
}

void clock_spend(int64_t ns)
{
    if (virtual_clock) {
        // Only the program's thread moves it: no read-modify-write needed.
        const int64_t now = virtual_now_ns.load(std::memory_order_relaxed) + ns;
        virtual_now_ns.store(now, std::memory_order_relaxed);
        if (now >= poll_due_ns) platform_poll();
        return;
    }
    const int64_t until = real_now_ns() + ns;
    spent_until_ns = until;
    if (until - host_clock_ns() >= OWED_SLEEP_NS) clock_wait_until(until);
}

void clock_hold(int64_t ns)
{
    if (!virtual_clock) host_start_ns += ns;
}
