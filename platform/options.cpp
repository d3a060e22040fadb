// Parsing the host command line.
#include "platform/options.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ostream>
#include <set>
#include <stdexcept>

#include "platform/look/looks.h"
#include "platform/option_values.h"
#include "platform/pc/keyscript.h"
#include "platform/pc/quoted_name.h"
#include "platform/pc/show_internal.h"

#ifndef VELMARIK_VERSION
#define VELMARIK_VERSION "0"
#endif

// A file or folder name: anything but empty.
static bool store_name(const std::string& value, std::string& name)
{
    if (value.empty()) return false;
    name = value;
    return true;
}

// How each option's value is read and stored.
static bool parse_data(const std::string& v, platform_config& c) { return store_name(v, c.data_dir); }
static bool parse_headless(const std::string&, platform_config& c)
{
    c.headless = true;
    return true;
}
static bool parse_clock(const std::string& v, platform_config& c)
{
    if (v == "real")
        c.clock = clock_kind::real;
    else if (v == "virtual")
        c.clock = clock_kind::virtual_clock;
    else
        return false;
    return true;
}
static bool parse_fps(const std::string& v, platform_config& c)
{
    unsigned long long n = 0;
    if (!parse_unsigned(v, 100000, n)) return false;
    c.fps = static_cast<int>(n);
    return true;
}
static bool parse_seed(const std::string& v, platform_config& c)
{
    unsigned long long n = 0;
    if (!parse_unsigned(v, 0xFFFFFFFFull, n)) return false;
    c.has_seed = true;
    c.seed = static_cast<uint32_t>(n);
    return true;
}
static bool parse_keys(const std::string& v, platform_config& c)
{
    c.keys = parse_key_script(v);
    return true;
}
static bool parse_music(const std::string& v, platform_config& c)
{
    const std::optional<int16_t> choice = music_choice_named(v);
    if (choice) c.music = *choice;
    return choice.has_value();
}
static bool parse_loop(const std::string& v, platform_config& c)
{
    if (v != "yes" && v != "no") return false;
    c.loop = v == "yes";
    return true;
}

static bool parse_from(const std::string& v, platform_config& c)
{
    int64_t ns = 0;
    if (!parse_show_time(v, ns)) return false;
    c.from_ns = ns;
    return true;
}
static bool parse_to(const std::string& v, platform_config& c)
{
    int64_t ns = 0;
    if (!parse_show_time(v, ns)) return false;
    c.to_ns = ns;
    return true;
}
// A show time's forms, for the usage error.
static const char show_time_forms[] = "a show time: 95, 95.5, 1:35 or 1m35s";

// The file of an output named once; none when the option was not given.
static std::vector<std::string> file(const std::string& name)
{
    if (name.empty()) return {};
    return {name};
}
static bool parse_frame_log(const std::string& v, platform_config& c) { return store_name(v, c.frame_log); }
static bool parse_text_log(const std::string& v, platform_config& c) { return store_name(v, c.text_log); }
// The file must say PNG, which is what is written into it.
static bool parse_snapshot(const std::string& v, platform_config& c)
{
    const size_t colon = v.find(':');
    if (colon == std::string::npos || !ends_with_ignoring_case(v.substr(colon + 1), ".png")) return false;
    const std::string when = v.substr(0, colon);
    int64_t ns = 0;
    if (when == "end")
        c.snapshots.push_back({0, v.substr(colon + 1), true});
    else if (parse_seconds(when, ns))
        c.snapshots.push_back({static_cast<double>(ns) / 1e9, v.substr(colon + 1)});
    else
        return false;
    return true;
}
// Each snapshot writes a file of its own.
static std::vector<std::string> snapshot_writes(const platform_config& c)
{
    std::vector<std::string> files;
    for (const snapshot_request& s : c.snapshots) files.push_back(s.path);
    return files;
}
static bool parse_record_audio(const std::string& v, platform_config& c) { return store_name(v, c.record_audio); }
static bool parse_record_video(const std::string& v, platform_config& c) { return store_name(v, c.record_video); }
static bool parse_record(const std::string& v, platform_config& c)
{
    if (!ends_with_ignoring_case(v, ".mkv") && !ends_with_ignoring_case(v, ".mp4")) return false;
    c.record = v;
    return true;
}
static bool parse_record_size_option(const std::string& v, platform_config& c)
{
    return parse_record_size(v, c.record_width, c.record_height);
}
// plain, the default, is no look: the recorders resize the pixels.
static bool parse_record_look(const std::string& v, platform_config& c)
{
    const look_row* look = find_look(v);
    if (v == "plain")
        c.record_look.reset();
    else if (look && look->recorded)
        c.record_look = look->look;
    else
        return false;
    return true;
}
static bool parse_fullscreen(const std::string&, platform_config& c)
{
    c.fullscreen = true;
    return true;
}
static bool parse_scale(const std::string& v, platform_config& c)
{
    const look_row* look = find_look(v);
    if (!look) return false;
    c.scale = look->look;
    return true;
}
// What --version adds after the program's own version (add_version_line).
static std::vector<std::string> version_lines;

void add_version_line(const std::string& line) { version_lines.push_back(line); }

static std::string version_text()
{
    std::string text = "velmarik " VELMARIK_VERSION "\n";
    for (const std::string& line : version_lines) text += line + "\n";
    return text + "License: MIT (Expat); free to change and pass on; there is NO WARRANTY.\n";
}

// The page's reason for the recording options.
static const char record_in_page[] = "a page writes no files; the Record button records picture and sound";

// The options, in the usage's order.
static constexpr option_row options[] = {
    {.name = "--data",
     .argument = "DIR",
     .help = "folder of the data files (VELMARIK.01 ...)",
     .expected = "a folder",
     .parse = parse_data,
     .page_refusal = "the page reads the data files beside it"},
    {.name = "--headless",
     .help = "no window and no sound device",
     .parse = parse_headless,
     .page_refusal = "the page always shows the demo"},
    {.name = "--clock",
     .argument = "real|virtual",
     .help = "time source (default real; virtual needs --headless)",
     .expected = "real or virtual",
     .parse = parse_clock,
     .unmet_need = [](const platform_config& c) -> const char* {
         return c.clock == clock_kind::virtual_clock && !c.headless ? "--clock virtual needs --headless" : nullptr;
     },
     .page_hides = true},
    {.name = "--fps",
     .argument = "N",
     .help = "frames per second of the timed parts (default 70,\n"
             "one per refresh; 0: as fast as possible, which\n"
             "on the virtual clock is one per refresh)",
     .expected = "0 to 100000",
     .parse = parse_fps},
    {.name = "--seed",
     .argument = "N",
     .help = "fixed seed for the random generator",
     .expected = "0 to 4294967295",
     .parse = parse_seed},
    {.name = "--keys",
     .argument = "SCRIPT",
     .help = "scripted keys, TIME:KEY items separated by blanks,\ne.g. \"5:enter 6.5:n 30:alt+esc\"",
     .expected = "TIME:KEY items",
     .parse = parse_keys},
    {.name = "--music",
     .argument = "CHOICE",
     .help = "answer the setup screen: off, speaker, low, normal or\n"
             "high (skips the greeting and the setup screen)",
     .expected = "off, speaker, low, normal or high",
     .parse = parse_music},
    {.name = "--loop",
     .argument = "yes|no",
     .help = "answer the loop question (skips the greeting and the\nsetup screen)",
     .expected = "yes or no",
     .parse = parse_loop},
    {.name = "--from",
     .argument = "TIME",
     .help = "start the show at TIME (95, 1:35, 1m35s), reached\n"
             "unseen; without --music, the music is high and the\n"
             "demo plays once",
     .expected = show_time_forms,
     .parse = parse_from,
     .page_name = "t"},
    {.name = "--to",
     .argument = "TIME",
     .help = "end the run at show TIME",
     .expected = show_time_forms,
     .parse = parse_to,
     .unmet_need = [](const platform_config& c) -> const char* {
         return c.to_ns && c.from_ns && *c.to_ns <= *c.from_ns ? "--to must come after --from" : nullptr;
     },
     .page_refusal = "the page plays on to the end; Pause holds it"},
    {.name = "--frame-log",
     .argument = "FILE",
     .help = "one line per frame: PART FRAME D_FRAMES SCREEN_CRC DAC_CRC",
     .expected = "a file name",
     .parse = parse_frame_log,
     .writes = [](const platform_config& c) { return file(c.frame_log); }},
    {.name = "--text-log",
     .argument = "FILE",
     .help = "the text screen with its colours and cursor, each\ntime it changes",
     .expected = "a file name",
     .parse = parse_text_log,
     .writes = [](const platform_config& c) { return file(c.text_log); }},
    {.name = "--snapshot",
     .argument = "T:FILE.png",
     .help = "write the screen at T seconds, or at the end with\nT = end (repeatable)",
     .expected = "T:FILE.png, T in seconds or end",
     .parse = parse_snapshot,
     .repeatable = true,
     .writes = snapshot_writes,
     .page_refusal = "a page writes no files; the Screenshot button saves the screen"},
    {.name = "--record-audio",
     .argument = "FILE.wav",
     .help = "record the sound (48000 Hz, 16-bit stereo)",
     .expected = "a file name",
     .parse = parse_record_audio,
     .writes = [](const platform_config& c) { return file(c.record_audio); },
     .page_refusal = record_in_page},
    {.name = "--record-video",
     .argument = "FILE.y4m",
     .help = "record every refresh (70.086 Hz) as Y4M video",
     .expected = "a file name",
     .parse = parse_record_video,
     .writes = [](const platform_config& c) { return file(c.record_video); },
     .page_refusal = record_in_page},
    {.name = "--record",
     .argument = "FILE.mkv|.mp4",
     .help = "record video and sound through ffmpeg (.mkv\nlossless FFV1 and FLAC, .mp4 H.264 and AAC)",
     .expected = "FILE.mkv or FILE.mp4",
     .parse = parse_record,
     .writes = [](const platform_config& c) { return file(c.record); },
     .page_refusal = record_in_page},
    {.name = "--record-size",
     .argument = "WxH",
     .help = "frame size of the video recordings (default\n640x400, shown at 4:3; even numbers)",
     .expected = "WxH, even numbers, 16x16 to 3840x2400",
     .parse = parse_record_size_option,
     .unmet_need = [](const platform_config& c) -> const char* {
         return c.record_video.empty() && c.record.empty() ? "--record-size needs --record-video or --record" : nullptr;
     },
     .page_refusal = record_in_page},
    {.name = "--record-look",
     .argument = "LOOK",
     .help = "the video recordings' look: plain (default), sharp,\nnearest or crt (beam lines from 1200 rows up)",
     .expected = "plain, sharp, nearest or crt",
     .parse = parse_record_look,
     .unmet_need = [](const platform_config& c) -> const char* {
         return c.record_video.empty() && c.record.empty() ? "--record-look needs --record-video or --record" : nullptr;
     },
     .page_refusal = record_in_page},
    {.name = "--fullscreen", .help = "start in full screen (Alt+Enter or F11 toggles)", .parse = parse_fullscreen},
    {.name = "--scale",
     .argument = "MODE",
     .help = "sharp (default), nearest, square or crt (a VGA\nmonitor's beam lines)",
     .expected = "sharp, nearest, square or crt",
     .parse = parse_scale},
    {.name = "--help", .short_name = "-h", .help = "this text", .answer = usage_text},
    {.name = "--version", .help = "the version, and the version of libxmp as loaded", .answer = version_text},
};

// A bad value's usage error says what was expected instead.
static constexpr bool every_argument_says_what_it_expects()
{
    for (const option_row& o : options)
        if (o.argument && !o.expected) return false;
    return true;
}
static_assert(every_argument_says_what_it_expects(), "an option with an argument needs its `expected`");

std::span<const option_row> option_table() { return options; }

const char* page_refusal(const option_row& o)
{
    if (!o.page_refusal && o.writes) return "a page writes no files";
    return o.page_refusal;
}

std::string usage_text()
{
    std::string text =
        "Usage: velmarik [options] [START]\n"
        "Plays the demo; START (a number) makes every pass begin at a later part.\n";
    // Each help line starts in the same column.
    const std::string indent(26, ' ');
    for (const option_row& o : options) {
        std::string left = "  ";
        if (o.short_name) left += std::string(o.short_name) + ", ";
        left += o.name;
        if (o.argument) left += std::string(" ") + o.argument;
        left.resize(std::max(left.size() + 1, indent.size()), ' ');
        text += left;
        for (const char* p = o.help; *p; ++p) {
            text += *p;
            if (*p == '\n') text += indent;
        }
        text += '\n';
    }
    return text;
}

static const option_row* find_option(const std::string& name)
{
    for (const option_row& o : options)
        if (name == o.name || (o.short_name && name == o.short_name)) return &o;
    return nullptr;
}

static bool is_negative_number(const std::string& arg)
{
    return arg.size() >= 2 && arg[0] == '-' && std::isdigit(static_cast<unsigned char>(arg[1]));
}

int write_usage_error(std::ostream& err, const std::string& line)
{
    err << "velmarik: " << line << "\n" << usage_text();
    return 2;
}

int parse_command_line(int argc, const char* const* argv, command_line& result, std::ostream& out, std::ostream& err)
{
    result = command_line{};
    platform_config& c = result.config;
    auto usage_error = [&](const std::string& line) { return write_usage_error(err, line); };
    bool options_done = false;
    // Options seen so far: each may be given once, a repeatable one as often as wanted.
    std::set<std::string> given;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (options_done || arg.empty() || arg[0] != '-' || arg == "-" || is_negative_number(arg)) {
            if (result.has_start) return usage_error("unexpected argument " + quoted_name(arg));
            result.has_start = true;
            result.start = arg;
            continue;
        }
        if (arg == "--") {
            options_done = true;
            continue;
        }
        // --name=value is accepted as well as --name value.
        std::string value;
        bool has_value = false;
        if (const size_t eq = arg.find('='); arg.compare(0, 2, "--") == 0 && eq != std::string::npos) {
            value = arg.substr(eq + 1);
            arg = arg.substr(0, eq);
            has_value = true;
        }
        const option_row* o = find_option(arg);
        if (!o) return usage_error("unknown option " + quoted_name(arg));
        if (!given.insert(o->name).second && !o->repeatable) return usage_error(arg + " given twice");
        if (!o->argument) {
            if (has_value) return usage_error(arg + " takes no value");
        } else if (!has_value) {
            // An option in the value's place means the value was left out
            // (--name=--value passes such a value on purpose).
            if (i + 1 >= argc || std::string(argv[i + 1]).rfind("--", 0) == 0)
                return usage_error(arg + " needs a value");
            value = argv[++i];
        }
        if (o->answer) {
            errno = 0;
            out << o->answer() << std::flush;
            if (out) return 0;
            err << "velmarik: cannot write to standard output: " << std::strerror(errno ? errno : EIO) << "\n";
            return 1;
        }
        try {
            if (!o->parse(value, c))
                return usage_error("bad value for " + arg + ": " + quoted_name(value) + " (" + o->expected + ")");
        } catch (const std::invalid_argument& e) {
            return usage_error(e.what());
        }
    }
    for (const option_row& o : options)
        if (o.unmet_need && given.count(o.name))
            if (const char* need = o.unmet_need(c)) return usage_error(need);
    return -1;
}
