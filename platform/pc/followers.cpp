// The followers of the clock and what runs them.
#include "platform/pc/followers.h"

#include <vector>

#include "platform/pc/backend.h"
#include "platform/pc/clock.h"
#include "platform/pc/host_clock.h"
#include "platform/pc/show_internal.h"
#include "platform/pc/sound_internal.h"

// The run's followers, in the order registered: those that follow the clock
// through the waits, and those that take only what is due at the platform
// calls.
static std::vector<clock_follower> in_waits_followers;
static std::vector<clock_follower> poll_followers;

void followers_reset()
{
    in_waits_followers.clear();
    poll_followers.clear();
}

void follow_clock(clock_follower follower, bool in_waits)
{
    (in_waits ? in_waits_followers : poll_followers).push_back(follower);
}

void recorders_follow_clock(int64_t now_ns)
{
    // The sound before the frames, so that ffmpeg has it when a frame comes.
    if (active_backend->sound_along_clock() || sound_recorded()) sound_render_until(now_ns);
    for (clock_follower follow : in_waits_followers) follow(now_ns);
}

// The recordings, and a viewer that plays the sound rendered along the
// clock while there is any: headless without a recording nobody takes
// anything.
static bool clock_followed()
{
    return sound_recorded() || !in_waits_followers.empty() ||
           (active_backend->sound_along_clock() && !active_backend->headless() && sound_has_source());
}

std::optional<int64_t> follow_wake_ns(std::optional<int64_t> deadline_ns)
{
    if (!clock_followed()) return deadline_ns;
    const int64_t wake = host_now_ns() + active_backend->follow_interval_ns();
    return deadline_ns && *deadline_ns < wake ? *deadline_ns : wake;
}

void followers_catch_up(int64_t now_ns)
{
    recorders_follow_clock(now_ns);
    for (clock_follower follow : poll_followers) follow(now_ns);
    // A seek's hidden stretch is for no viewer.
    if (now_ns >= hidden_until_ns()) active_backend->publish(false);
}

void platform_catch_up() { followers_catch_up(clock_now_ns()); }
