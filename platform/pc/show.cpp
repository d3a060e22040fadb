// The show's start, the seek's instant and the clip's end on the run's
// clock, and the setup's answers given beforehand.
#include "platform/pc/show.h"

#include <atomic>
#include <cstdio>
#include <limits>

#include "platform/pc/clock.h"
#include "platform/pc/show_internal.h"

static constexpr int64_t NEVER = std::numeric_limits<int64_t>::max();

// The answers given beforehand, or none.
static std::optional<setup_answers> answers;
// The show times of the seek and of the end, when given.
static std::optional<int64_t> from_ns;
static std::optional<int64_t> to_ns;
// The run's clock when the show began; NEVER before. Atomic: the window's
// threads read the clock, which stops at a clip's end.
static std::atomic<int64_t> start_ns{NEVER};
// The part of the last frame shown and the run's clock then, for the
// window's title (its thread reads them).
static std::atomic<const char*> last_part{nullptr};
static std::atomic<int64_t> last_frame_ns{0};
// A part whose last frame is older than this has ended: the show is between
// parts (a slide, a card, a fade).
static constexpr int64_t PART_GONE_NS = 100000000;

void show_reset(const platform_config& config)
{
    from_ns = config.from_ns;
    to_ns = config.to_ns;
    start_ns = NEVER;
    last_part = nullptr;
    answers.reset();
    // A seek skips the setup screen too: unanswered, the music is the
    // Sound Blaster at its best and the demo plays once.
    if (config.music || config.loop || config.from_ns)
        answers = setup_answers{config.music.value_or(4), static_cast<int16_t>(config.loop.value_or(false) ? 1 : 0)};
}

std::optional<setup_answers> given_setup_answers() { return answers; }

void show_begins() { start_ns = clock_now_ns(); }

int64_t hidden_until_ns()
{
    if (!from_ns) return 0;
    const int64_t start = start_ns.load(std::memory_order_relaxed);
    return start == NEVER ? NEVER : start + *from_ns;
}

int64_t show_end_ns()
{
    const int64_t start = start_ns.load(std::memory_order_relaxed);
    return start == NEVER || !to_ns ? NEVER : start + *to_ns;
}

void show_frame_shown(const char* part)
{
    last_frame_ns = clock_now_ns();
    last_part = part;
}

std::string show_position(int64_t now_ns)
{
    const int64_t start = start_ns.load();
    if (start == NEVER || now_ns < hidden_until_ns()) return "";
    const int64_t seconds = (now_ns - start) / 1000000000;
    char text[32];
    if (seconds >= 3600)
        std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", static_cast<long long>(seconds / 3600),
                      static_cast<long long>(seconds / 60 % 60), static_cast<long long>(seconds % 60));
    else
        std::snprintf(text, sizeof text, "%lld:%02lld", static_cast<long long>(seconds / 60),
                      static_cast<long long>(seconds % 60));
    std::string position = text;
    const char* part = last_part.load();
    if (part && now_ns - last_frame_ns.load() < PART_GONE_NS) {
        position += ' ';
        for (const char* c = part; *c; ++c) position += *c == '_' ? ' ' : *c;
    }
    return position;
}
