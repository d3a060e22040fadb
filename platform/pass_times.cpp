// A pass measured on the virtual clock: the part starts the show records.
#include "platform/pass_times.h"

#include "platform/pc/clock.h"
#include "platform/pc/show_internal.h"

static constexpr double NS_PER_S = 1e9;

// One headless run on the virtual clock; its status.
static int run_pass(dos_entry entry, const std::string& data_dir, uint32_t seed, int16_t music, bool loop,
                    std::optional<int64_t> to_ns)
{
    platform_config config;
    config.headless = true;
    config.clock = clock_kind::virtual_clock;
    config.data_dir = data_dir;
    config.has_seed = true;
    config.seed = seed;
    config.music = music;
    config.loop = loop;
    config.to_ns = to_ns;
    std::string name = "velmarik";
    char* argv[] = {name.data(), nullptr};
    return platform_run(config, entry, 1, argv);
}

bool measure_pass_times(dos_entry entry, const std::string& data_dir, uint32_t seed, int16_t music, pass_times& times,
                        std::string& error)
{
    times = {};
    if (const int status = run_pass(entry, data_dir, seed, music, false, std::nullopt); status != 0) {
        error = "the pass ended with status " + std::to_string(status);
        return false;
    }
    const std::vector<part_start> first = show_part_starts();
    const std::optional<int64_t> end = show_time_at(clock_now_ns());
    if (first.empty() || !end) {
        error = "the pass showed no part";
        return false;
    }
    for (const part_start& s : first) times.parts.push_back({s.part, static_cast<double>(s.show_ns) / NS_PER_S});
    times.end = static_cast<double>(*end) / NS_PER_S;
    // Looping, the second pass begins after the first's last picture, where
    // the end screen would come: a minute more holds its first part.
    constexpr int64_t MINUTE_NS = 60'000'000'000;
    if (const int status = run_pass(entry, data_dir, seed, music, true, *end + MINUTE_NS); status != 0) {
        error = "the looping pass ended with status " + std::to_string(status);
        return false;
    }
    const std::vector<part_start> looped = show_part_starts();
    if (looped.size() <= first.size()) {
        error = "the loop's second pass showed no part within a minute";
        return false;
    }
    // The second pass's first part comes as long after its start as the
    // first pass's did after 0.
    times.pass = static_cast<double>(looped[first.size()].show_ns - first.front().show_ns) / NS_PER_S;
    return true;
}
