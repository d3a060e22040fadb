// Writes what the web page must know of the program's options, from their
// table, as JSON: those it refuses, by their name in the query, with its
// reason, those it takes but leaves out of its help, and those its address
// names otherwise (their own names refused there); and the show times
// of the pass for the page's timeline ("show"), with the music and without
// (its card moves every part after it), from the program's own pass played
// headless on the virtual clock on the data files. A native program, run by
// the native build; the web build puts what it writes into the page.
#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "driver/3dcube.h"
#include "platform/options.h"
#include "platform/pass_times.h"

static std::string quoted(const std::string& text)
{
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

// An option's names as the query gives them: without their dashes.
static std::vector<std::string> query_names(const option_row& o)
{
    std::vector<std::string> names = {std::string(o.name).substr(2)};
    if (o.short_name) names.push_back(std::string(o.short_name).substr(1));
    return names;
}

// Show seconds to the millisecond, rounded down: a seek there comes at most
// a millisecond before the moment, so that its first frame is seen whole.
static std::string seconds(double s)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", std::floor(s * 1000) / 1000);
    return text;
}

// The seed of the reproducible runs; the times do not depend on it.
static constexpr uint32_t SEED = 1;

// The pass's times with `music` (the setup's choice) as JSON; false with a
// message.
static bool show_json(const std::string& data_dir, int16_t music, std::string& json)
{
    pass_times times;
    std::string error;
    if (!measure_pass_times(demo_main, data_dir, SEED, music, times, error)) {
        std::fprintf(stderr, "page_options: %s\n", error.c_str());
        return false;
    }
    json = "{\"parts\": [";
    for (size_t i = 0; i < times.parts.size(); ++i)
        json += std::string(i ? ", " : "") + "{\"part\": " + quoted(times.parts[i].part) +
                ", \"start\": " + seconds(times.parts[i].start) + "}";
    json += "], \"end\": " + seconds(times.end) + ", \"pass\": " + seconds(times.pass) + "}";
    return true;
}

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: page_options FILE.json DATA_FOLDER\n");
        return 2;
    }
    // The runs' last text screens are nobody's.
    if (!std::freopen("/dev/null", "w", stdout)) {
        std::fprintf(stderr, "page_options: cannot silence standard output\n");
        return 1;
    }
    std::string with_music;
    std::string without_music;
    constexpr int16_t MUSIC_HIGH = 4;
    if (!show_json(argv[2], MUSIC_HIGH, with_music) || !show_json(argv[2], 0, without_music)) return 1;
    std::string refused;
    std::string hidden;
    std::string renamed;
    for (const option_row& o : option_table())
        for (const std::string& name : query_names(o)) {
            if (o.page_name) {
                std::string form = o.page_name;
                if (o.argument) form += std::string("=") + o.argument;
                refused += std::string(refused.empty() ? "" : ",\n") + "    " + quoted(name) + ": " +
                           quoted("the address gives it as " + form);
                renamed += std::string(renamed.empty() ? "" : ", ") + quoted(name) + ": " + quoted(o.page_name);
            } else if (const char* reason = page_refusal(o))
                refused += std::string(refused.empty() ? "" : ",\n") + "    " + quoted(name) + ": " + quoted(reason);
            else if (o.page_hides)
                hidden += std::string(hidden.empty() ? "" : ", ") + quoted(name);
        }
    std::ofstream out(argv[1]);
    out << "{\n  \"refused\": {\n"
        << refused << "\n  },\n  \"hidden\": [" << hidden << "],\n  \"names\": {" << renamed
        << "},\n  \"show\": {\n    \"music\": " << with_music << ",\n    \"no_music\": " << without_music
        << "\n  }\n}\n";
    out.close();
    if (!out) {
        std::fprintf(stderr, "page_options: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
