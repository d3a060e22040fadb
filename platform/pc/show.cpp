// The show's start, the seek's instant and the clip's end on the run's
// clock, the setup's answers, the parts' starts it has passed, and the
// seeks asked for while it runs.
#include "platform/pc/show.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <iterator>
#include <limits>
#include <mutex>
#include <vector>

#include "platform/pc/clock.h"
#include "platform/pc/show_internal.h"

static constexpr int64_t NEVER = std::numeric_limits<int64_t>::max();
// No show time: no seek, no part to look for.
static constexpr int64_t NONE = -1;

// The answers given beforehand or, once the show has begun, the answers in
// force, which a seek's replay takes again.
static std::optional<setup_answers> answers;
// The show time of the seek, when given, and of the end. Atomic, as every
// time below: the window's threads read them.
static std::atomic<int64_t> from_ns{NONE};
static std::optional<int64_t> to_ns;
// A seek to the next part: the show time after which the first frame of a
// part ends the hidden stretch; NONE when none is looked for.
static std::atomic<int64_t> next_part_after_ns{NONE};
// The run's clock when the show began; NEVER before.
static std::atomic<int64_t> start_ns{NEVER};
// The part of the last frame shown and the run's clock then, for the
// window's title (its thread reads them).
static std::atomic<const char*> last_part{nullptr};
static std::atomic<int64_t> last_frame_ns{0};
// A part whose last frame is older than this has ended: the show is between
// parts (a slide, a card, a fade).
static constexpr int64_t PART_GONE_NS = 100000000;
// The show times of the parts' first frames the show has passed, in order
// (the hidden stretch's too), under starts_mutex.
static std::mutex starts_mutex;
static std::vector<part_start> part_starts;
// Whether a seek may be asked for: the run writes no file (a file records
// one unbroken run), the show has begun once and the program has not ended.
static bool files_written = false;
static std::atomic<bool> show_seen{false};
static std::atomic<bool> program_over{false};
// The seek asked for and not yet taken, under seek_mutex; seek_asked says
// there is one (any thread).
static std::mutex seek_mutex;
static seek_request asked{};
static std::atomic<bool> seek_asked{false};

// The setup screen's music choices by their names, in its order.
static const char* const music_names[] = {"off", "speaker", "low", "normal", "high"};

const char* music_choice_name(int16_t selection) { return music_names[selection]; }

std::optional<int16_t> music_choice_named(const std::string& name)
{
    for (int16_t i = 0; i < static_cast<int16_t>(std::size(music_names)); ++i)
        if (name == music_names[i]) return i;
    return std::nullopt;
}

void show_reset(const platform_config& config)
{
    from_ns = config.from_ns.value_or(NONE);
    to_ns = config.to_ns;
    next_part_after_ns = NONE;
    start_ns = NEVER;
    last_part = nullptr;
    answers.reset();
    {
        std::lock_guard<std::mutex> lock(starts_mutex);
        part_starts.clear();
    }
    files_written = !config.frame_log.empty() || !config.text_log.empty() || !config.record_audio.empty() ||
                    !config.record_video.empty() || !config.record.empty() || !config.snapshots.empty();
    show_seen = false;
    program_over = false;
    seek_asked = false;
    // A seek skips the setup screen too: unanswered, the music is the
    // Sound Blaster at its best and the demo plays once.
    if (config.music || config.loop || config.from_ns)
        answers = setup_answers{config.music.value_or(4), static_cast<int16_t>(config.loop.value_or(false) ? 1 : 0)};
}

std::optional<setup_answers> given_setup_answers() { return answers; }

void show_begins(const setup_answers& in_force)
{
    answers = in_force;
    start_ns = clock_now_ns();
    show_seen = true;
}

int64_t hidden_until_ns()
{
    const int64_t from = from_ns.load();
    if (from == NONE && next_part_after_ns.load() == NONE) return 0;
    const int64_t start = start_ns.load();
    return start == NEVER || from == NONE ? NEVER : start + from;
}

int64_t show_end_ns()
{
    const int64_t start = start_ns.load(std::memory_order_relaxed);
    return start == NEVER || !to_ns ? NEVER : start + *to_ns;
}

void show_frame_shown(const char* part, int frame)
{
    const int64_t now = clock_now_ns();
    last_frame_ns = now;
    last_part = part;
    if (frame != 0) return;
    const int64_t at = now - start_ns.load();
    {
        std::lock_guard<std::mutex> lock(starts_mutex);
        part_starts.push_back({part, at});
    }
    // The part after the one a seek to the next part left from: the show
    // is seen from its first frame.
    const int64_t after = next_part_after_ns.load();
    if (after != NONE && at > after) {
        from_ns = at;
        next_part_after_ns = NONE;
    }
}

std::optional<int64_t> show_time_at(int64_t now_ns)
{
    const int64_t start = start_ns.load();
    if (start == NEVER || now_ns < hidden_until_ns()) return std::nullopt;
    return now_ns - start;
}

std::optional<int64_t> show_part_start_at_or_before(int64_t show_ns)
{
    std::lock_guard<std::mutex> lock(starts_mutex);
    const auto after = std::upper_bound(part_starts.begin(), part_starts.end(), show_ns,
                                        [](int64_t t, const part_start& s) { return t < s.show_ns; });
    if (after == part_starts.begin()) return std::nullopt;
    return (after - 1)->show_ns;
}

std::vector<part_start> show_part_starts()
{
    std::lock_guard<std::mutex> lock(starts_mutex);
    return part_starts;
}

std::string show_position(int64_t now_ns)
{
    const std::optional<int64_t> at = show_time_at(now_ns);
    if (!at) return "";
    const int64_t seconds = *at / 1000000000;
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

bool show_seek(const seek_request& seek)
{
    if (files_written || !show_seen.load() || program_over.load()) return false;
    std::lock_guard<std::mutex> lock(seek_mutex);
    asked = seek;
    seek_asked = true;
    return true;
}

bool show_seek_pending() { return seek_asked.load(); }

seek_request show_take_seek()
{
    std::lock_guard<std::mutex> lock(seek_mutex);
    seek_asked = false;
    return asked;
}

void show_restart_for(const seek_request& seek)
{
    start_ns = NEVER;
    last_part = nullptr;
    {
        std::lock_guard<std::mutex> lock(starts_mutex);
        part_starts.clear();
    }
    const int64_t at = std::max<int64_t>(0, seek.show_ns);
    from_ns = seek.to == seek_to::time ? at : NONE;
    next_part_after_ns = seek.to == seek_to::next_part ? at : NONE;
}

void show_program_ends() { program_over = true; }

bool show_program_has_ended() { return program_over.load(); }
