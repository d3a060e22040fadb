// Parsing the host command line.
#include "platform/options.h"

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <set>

#include "platform/pc/keyscript.h"

#ifndef VELMARIK_VERSION
#define VELMARIK_VERSION "0"
#endif

std::string usage_text()
{
    return "Usage: velmarik [options] [START]\n"
           "Plays the demo; START (a number) makes every pass begin at a later part.\n"
           "  --data DIR              folder of the data files (VELMARIK.01 ...)\n"
           "  --headless              no window and no sound device\n"
           "  --clock real|virtual    time source (default real; virtual needs --headless)\n"
           "  --fps N                 frames per second of the timed parts (default 70,\n"
           "                          one per refresh; 0: as fast as possible)\n"
           "  --seed N                fixed seed for the random generator\n"
           "  --keys SCRIPT           scripted keys, TIME:KEY items separated by blanks,\n"
           "                          e.g. \"5:enter 6.5:n 30:alt+esc\"\n"
           "  --frame-log FILE        one line per frame: PART FRAME D_FRAMES SCREEN_CRC DAC_CRC\n"
           "  --snapshot T:FILE.png   write the screen at T seconds (repeatable)\n"
           "  --record-audio FILE.wav record the sound (48000 Hz, 16-bit stereo)\n"
           "  --record-video FILE.y4m record every refresh (70.086 Hz) as Y4M video\n"
           "  --record FILE.mkv|.mp4  record video and sound through ffmpeg (.mkv\n"
           "                          lossless FFV1 and FLAC, .mp4 H.264 and AAC)\n"
           "  --record-size WxH       frame size of the video recordings (default\n"
           "                          640x400, shown at 4:3; even numbers)\n"
           "  --fullscreen            start in full screen (Alt+Enter or F11 toggles)\n"
           "  --scale MODE            sharp (default), nearest or square\n"
           "  --help                  this text\n"
           "  --version               the version\n";
}

static bool parse_unsigned(const std::string& text, unsigned long long limit, unsigned long long& value)
{
    if (text.empty() || text.size() > 12) return false;
    value = 0;
    for (char c : text) {
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
        value = value * 10 + static_cast<unsigned>(c - '0');
    }
    return value <= limit;
}

static bool ends_with_ignoring_case(const std::string& text, const std::string& tail)
{
    if (text.size() < tail.size()) return false;
    for (size_t i = 0; i < tail.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[text.size() - tail.size() + i])) != tail[i]) return false;
    return true;
}

// WxH with even W from 16 to 3840 and even H from 16 to 2400 (4:2:0 video
// needs even sizes).
static bool parse_record_size(const std::string& text, int& w, int& h)
{
    const size_t x = text.find('x');
    unsigned long long a = 0;
    unsigned long long b = 0;
    if (x == std::string::npos || !parse_unsigned(text.substr(0, x), 3840, a) ||
        !parse_unsigned(text.substr(x + 1), 2400, b))
        return false;
    if (a < 16 || b < 16 || a % 2 != 0 || b % 2 != 0) return false;
    w = static_cast<int>(a);
    h = static_cast<int>(b);
    return true;
}

static bool is_negative_number(const std::string& arg)
{
    return arg.size() >= 2 && arg[0] == '-' && std::isdigit(static_cast<unsigned char>(arg[1]));
}

static int write_usage_error(std::ostream& err, const std::string& line)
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
    bool record_size_given = false;
    // Options seen so far: each may be given once, --snapshot as often as wanted.
    std::set<std::string> given;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (options_done || arg.empty() || arg[0] != '-' || arg == "-" || is_negative_number(arg)) {
            if (result.has_start) return usage_error("unexpected argument '" + arg + "'");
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
        if (arg != "--snapshot" && !given.insert(arg).second) return usage_error(arg + " given twice");
        // An option in the value's place means the value was left out
        // (--name=--value passes such a value on purpose).
        auto take_value = [&]() -> bool {
            if (has_value) return true;
            if (i + 1 >= argc || std::string(argv[i + 1]).rfind("--", 0) == 0) return false;
            value = argv[++i];
            return true;
        };
        auto flag = [&]() { return !has_value; };
        const std::string bad_value = "bad value for " + arg + ": '";

        if (arg == "--help") {
            if (!flag()) return usage_error(arg + " takes no value");
            out << usage_text();
            return 0;
        } else if (arg == "--version") {
            if (!flag()) return usage_error(arg + " takes no value");
            out << "velmarik " VELMARIK_VERSION "\n";
            return 0;
        } else if (arg == "--headless") {
            if (!flag()) return usage_error(arg + " takes no value");
            c.headless = true;
        } else if (arg == "--fullscreen") {
            if (!flag()) return usage_error(arg + " takes no value");
            c.fullscreen = true;
        } else if (arg == "--data" || arg == "--keys" || arg == "--frame-log" || arg == "--record-audio" ||
                   arg == "--clock" || arg == "--fps" || arg == "--seed" || arg == "--snapshot" ||
                   arg == "--scale" || arg == "--record-video" || arg == "--record" || arg == "--record-size") {
            if (!take_value()) return usage_error(arg + " needs a value");
            if (arg == "--data") {
                if (value.empty()) return usage_error(bad_value + "' (a folder)");
                c.data_dir = value;
            } else if (arg == "--keys") {
                std::vector<scripted_key> keys;
                std::string error;
                if (!parse_key_script(value, keys, error)) return usage_error(error);
                c.keys = value;
            } else if (arg == "--frame-log") {
                if (value.empty()) return usage_error(bad_value + "' (a file name)");
                c.frame_log = value;
            } else if (arg == "--record-audio") {
                if (value.empty()) return usage_error(bad_value + "' (a file name)");
                c.record_audio = value;
            } else if (arg == "--record-video") {
                if (value.empty()) return usage_error(bad_value + "' (a file name)");
                c.record_video = value;
            } else if (arg == "--record") {
                if (!ends_with_ignoring_case(value, ".mkv") && !ends_with_ignoring_case(value, ".mp4"))
                    return usage_error(bad_value + value + "' (FILE.mkv or FILE.mp4)");
                c.record = value;
            } else if (arg == "--record-size") {
                if (!parse_record_size(value, c.record_width, c.record_height))
                    return usage_error(bad_value + value + "' (WxH, even numbers, 16x16 to 3840x2400)");
                record_size_given = true;
            } else if (arg == "--clock") {
                if (value == "real")
                    c.clock = clock_kind::real;
                else if (value == "virtual")
                    c.clock = clock_kind::virtual_clock;
                else
                    return usage_error(bad_value + value + "' (real or virtual)");
            } else if (arg == "--fps") {
                unsigned long long n = 0;
                if (!parse_unsigned(value, 100000, n)) return usage_error(bad_value + value + "' (0 to 100000)");
                c.fps = static_cast<int>(n);
            } else if (arg == "--seed") {
                unsigned long long n = 0;
                if (!parse_unsigned(value, 0xFFFFFFFFull, n)) return usage_error(bad_value + value + "' (0 to 4294967295)");
                c.has_seed = true;
                c.seed = static_cast<uint32_t>(n);
            } else if (arg == "--snapshot") {
                const size_t colon = value.find(':');
                int64_t ns = 0;
                if (colon == std::string::npos || colon + 1 == value.size() || !parse_seconds(value.substr(0, colon), ns))
                    return usage_error(bad_value + value + "' (T:FILE.png, T in seconds)");
                c.snapshots.push_back({static_cast<double>(ns) / 1e9, value.substr(colon + 1)});
            } else {
                if (value == "sharp")
                    c.scale = scale_mode::sharp;
                else if (value == "nearest")
                    c.scale = scale_mode::nearest;
                else if (value == "square")
                    c.scale = scale_mode::square;
                else
                    return usage_error(bad_value + value + "' (sharp, nearest or square)");
            }
        } else {
            return usage_error("unknown option '" + arg + "'");
        }
    }
    if (c.clock == clock_kind::virtual_clock && !c.headless) return usage_error("--clock virtual needs --headless");
    if (record_size_given && c.record_video.empty() && c.record.empty())
        return usage_error("--record-size needs --record-video or --record");
    return -1;
}

int check_command_line(const command_line& line, std::ostream& err)
{
    const std::string& dir = line.config.data_dir;
    if (dir.empty()) return -1;
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(dir, error);
    if (!std::filesystem::exists(status))
        return write_usage_error(err, "bad value for --data: '" + dir + "' (no such folder)");
    if (!std::filesystem::is_directory(status))
        return write_usage_error(err, "bad value for --data: '" + dir + "' (not a folder)");
    return -1;
}
