// The layers, held by the build: every #include of the system's sources
// must follow the house rules, so that the dependency graph runs one way
// (driver -> parts -> graphics, engine, assets, modplayer -> platform, and
// inside the platform the run -> the backends -> record -> pc -> look,
// host) and the libraries stay behind the files that need them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The rank of each layer's folder; a file may include its own layer and
// those below it.
const std::map<std::string, int> layer_rank = {
    {"driver", 4}, {"parts", 3}, {"graphics", 2}, {"engine", 2}, {"assets", 2}, {"modplayer", 2}, {"platform", 1},
};

// The rooms of platform/ and their ranks; a file may include its own room
// and rooms ranked lower, never another room of its own rank. host/ (what
// each host does its own way) and look/ (the looks, drawn from pixels
// alone) are the floor and include no other room. pc/ is the emulated PC
// with its clock, and the interface and settings it hands to the rest: the
// run's settings name the looks. record/ follows the PC (the PC calls its
// writers only as the followers that the run registers). The backends show
// and drive the PC and may write what the viewer asks for (a screenshot).
// The files directly in platform/ are the run: the command line, and the
// start and end of a run, which bring up a backend and open the outputs.
const std::map<std::string, int> platform_room_rank = {
    {"host", 1}, {"look", 1}, {"pc", 2}, {"record", 3}, {"", 5},
};
constexpr int BACKEND_RANK = 4;

// The room of a file or header under platform/: its first folder there, ""
// for the run's files; empty optional outside platform/.
std::optional<std::string> platform_room(const std::string& path)
{
    const std::string prefix = "platform/";
    if (path.rfind(prefix, 0) != 0) return std::nullopt;
    const size_t slash = path.find('/', prefix.size());
    return slash == std::string::npos ? "" : path.substr(prefix.size(), slash - prefix.size());
}

int room_rank(const std::string& room)
{
    const auto found = platform_room_rank.find(room);
    return found == platform_room_rank.end() ? BACKEND_RANK : found->second;
}

// Backends and hosts are leaves: only their own folder includes their
// headers. Every folder of platform/ but the rooms that every build shares
// is a backend, and every folder of platform/host/ a host; both are read
// from the tree, so that a new one is held without a word here.
const std::vector<std::string>& leaf_folders()
{
    static const std::vector<std::string> folders = [] {
        const fs::path platform = fs::path(VELMARIK_SOURCE_DIR) / "platform";
        const std::set<std::string> shared_rooms = {"pc", "look", "record", "host"};
        std::vector<std::string> found;
        for (const fs::directory_entry& entry : fs::directory_iterator(platform))
            if (entry.is_directory() && !shared_rooms.contains(entry.path().filename().string()))
                found.push_back("platform/" + entry.path().filename().string() + "/");
        for (const fs::directory_entry& entry : fs::directory_iterator(platform / "host"))
            if (entry.is_directory()) found.push_back("platform/host/" + entry.path().filename().string() + "/");
        return found;
    }();
    return folders;
}

// Searching backwards from position 0 can match only at the start, so a string shorter than the
// prefix gives false.
bool starts_with(const std::string& s, const std::string& prefix) { return s.rfind(prefix, 0) == 0; }

// Without a slash, find gives npos and the whole string comes back: "picture.h" stays "picture.h",
// which is no layer's name.
std::string top_folder(const std::string& path) { return path.substr(0, path.find('/')); }

// Why `file` (a path from the source root) may not include `header` (as
// written between the quotes or angle brackets); empty when it may.
std::string include_problem(const std::string& file, const std::string& header, bool angled)
{
    const std::string from = top_folder(file);
    if (angled) {
        if (starts_with(header, "SDL") && !starts_with(file, "platform/window/sdl_"))
            return "only platform/window/sdl_* include SDL";
        if (starts_with(header, "X11/") && !starts_with(file, "platform/window/sdl_"))
            return "only the window's X11 path, platform/window/sdl_*, includes Xlib";
        if (starts_with(header, "emscripten") && !starts_with(file, "platform/web/"))
            return "only the browser backend, platform/web, includes emscripten";
        if ((header == "png.h" || header == "zlib.h") && !starts_with(file, "platform/record/") && from != "tools")
            return "only the writers of platform/record include libpng and zlib";
        return "";
    }
    // The page's facts play the program's own pass for its times.
    if (file.starts_with("tools/page_options/") && (header == "driver/3dcube.h" || header == "platform/pass_times.h"))
        return "";
    if (from == "tools")
        return header == "assets/data_files.h" || header == "platform/pc/cp437.h" || header == "platform/options.h" ||
                       header.find('/') == std::string::npos
                   ? ""
                   : "the generators are programs of their own; of the system they read only the facts they share "
                     "with it, assets/data_files.h, platform/pc/cp437.h and the options' table, platform/options.h, "
                     "but for tools/page_options, which plays the pass (driver/3dcube.h, platform/pass_times.h)";
    if (header.ends_with("_internal.h") && from != "platform")
        return "the platform's joints (*_internal.h) are not for the DOS program";
    const auto to = layer_rank.find(top_folder(header));
    if (to == layer_rank.end()) return header.find('/') == std::string::npos ? "" : "not a layer of the system";
    if (to->second > layer_rank.at(from)) return "a lower layer includes a higher one";
    for (const std::string& leaf : leaf_folders())
        if (starts_with(header, leaf) && !starts_with(file, leaf)) return "a backend's or host's headers are its own";
    const std::optional<std::string> from_room = platform_room(file);
    const std::optional<std::string> to_room = platform_room(header);
    if (!from_room || !to_room || *from_room == *to_room) return "";
    if (room_rank(*from_room) == 1) return "platform/host and platform/look include no other room of the platform";
    if (room_rank(*to_room) >= room_rank(*from_room)) return "a room of the platform includes a higher or equal one";
    return "";
}

TEST(HouseIncludes, RulesTellAllowedFromForbidden)
{
    struct include_case {
        const char* file;
        const char* header;
        bool angled;
        bool allowed;
    };
    const include_case cases[] = {
        {"driver/3dcube.cpp", "parts/parts.h", false, true},
        {"parts/credits.cpp", "graphics/screenbuf.h", false, true},
        {"parts/credits.cpp", "platform/pc/clock.h", false, true},
        {"assets/pcx.cpp", "graphics/screen.h", false, true},
        {"parts/credits.cpp", "driver/3dcube.h", false, false},
        {"assets/sprite.cpp", "driver/3dcube.h", false, false},
        {"graphics/screen.cpp", "parts/parts.h", false, false},
        {"platform/pc/clock.cpp", "engine/trx_3d.h", false, false},
        {"platform/platform.cpp", "platform/window/sdl_picture_shown.h", false, false},
        {"platform/window/sdl_backend.cpp", "platform/window/sdl_keymap.h", false, true},
        {"platform/window/sdl_backend.cpp", "SDL.h", true, true},
        {"platform/look/cpu_scale.cpp", "SDL.h", true, false},
        {"platform/web/web_backend.cpp", "emscripten/html5.h", true, true},
        {"platform/web/web_backend.cpp", "emscripten.h", true, true},
        {"platform/host/wasm/program_folder.cpp", "emscripten.h", true, false},
        {"platform/pc/files.cpp", "platform/host/program_folder.h", false, true},
        {"platform/pc/files.cpp", "platform/host/linux/program_folder.h", false, false},
        {"platform/record/ffmpeg_encoder.cpp", "platform/host/wasm/process.h", false, false},
        {"platform/record/ffmpeg_encoder.cpp", "platform/host/process.h", false, true},
        {"platform/headless/headless_backend.cpp", "platform/no_viewer/no_viewer.h", false, false},
        {"platform/pc/keyboard.cpp", "emscripten/html5.h", true, false},
        {"platform/pc/pacing.cpp", "platform/pc/clock_internal.h", false, true},
        {"platform/window/sdl_events.cpp", "platform/pc/keyboard_internal.h", false, true},
        {"parts/credits.cpp", "platform/pc/clock_internal.h", false, false},
        {"driver/3dcube.cpp", "platform/pc/keyboard_internal.h", false, false},
        {"platform/web/web_keymap.cpp", "platform/pc/pc_keymap.h", false, true},
        {"platform/window/sdl_events.cpp", "platform/web/web_keymap.h", false, false},
        {"platform/pc/vga.cpp", "SDL.h", true, false},
        {"platform/window/sdl_display.cpp", "X11/Xlib.h", true, true},
        {"platform/look/cpu_scale.cpp", "X11/Xlib.h", true, false},
        {"platform/record/recording.cpp", "platform/look/draw_look.h", false, true},
        {"platform/window/sdl_picture.cpp", "platform/look/placement.h", false, true},
        {"platform/look/placement.h", "platform/platform.h", false, false},
        {"platform/look/placement.h", "platform/host/printable.h", false, false},
        {"platform/host/posix/output_writes.cpp", "platform/pc/interrupt.h", false, false},
        {"platform/host/posix/output_writes.cpp", "platform/look/looks.h", false, false},
        {"platform/host/posix/output_writes.cpp", "platform/host/output_writes.h", false, true},
        {"platform/pc/clock.cpp", "platform/record/text_log.h", false, false},
        {"platform/pc/sound.cpp", "platform/record/wav_writer.h", false, false},
        {"platform/pc/c_library.cpp", "platform/platform.h", false, false},
        {"platform/pc/config.h", "platform/look/looks.h", false, true},
        {"platform/pc/files.cpp", "platform/pc/quoted_name.h", false, true},
        {"platform/record/frame_log.cpp", "platform/pc/vga.h", false, true},
        {"platform/record/frame_log.cpp", "platform/options.h", false, false},
        {"platform/record/screenshot.cpp", "platform/window/sdl_picture.h", false, false},
        {"platform/window/sdl_events.cpp", "platform/record/screenshot.h", false, true},
        {"platform/window/sdl_backend.cpp", "platform/platform.h", false, false},
        {"platform/headless/headless_backend.cpp", "platform/pc/backend.h", false, true},
        {"platform/platform.cpp", "platform/record/recording.h", false, true},
        {"platform/platform.cpp", "platform/options.h", false, true},
        {"driver/main.cpp", "platform/platform.h", false, true},
        {"platform/look/crt.cpp", "look_params.h", false, true},
        {"platform/look/draw_look.cpp", "platform/window/sdl_picture.h", false, false},
        {"platform/look/crt.cpp", "platform/pc/render.h", false, false},
        {"platform/platform.cpp", "X11/Xlib.h", true, false},
        {"driver/main.cpp", "SDL2/SDL.h", true, false},
        {"platform/record/png_writer.cpp", "png.h", true, true},
        {"platform/pc/pacing.cpp", "zlib.h", true, false},
        {"tools/gen/main.cpp", "assets/data_files.h", false, true},
        {"tools/gen/main.cpp", "picture.h", false, true},
        {"tools/gen/main.cpp", "assets/pcx.h", false, false},
        {"tools/fontgen/psf2cpp.cpp", "platform/pc/cp437.h", false, true},
        {"tools/fontgen/psf2cpp.cpp", "platform/pc/textcon.h", false, false},
        {"parts/credits.cpp", "tests/support/test_machine.h", false, false},
    };
    for (const include_case& c : cases)
        EXPECT_EQ(include_problem(c.file, c.header, c.angled).empty(), c.allowed) << c.file << " includes " << c.header;
}

TEST(HouseIncludes, EverySourceFileFollowsTheRules)
{
    const fs::path root = VELMARIK_SOURCE_DIR;
    // Group 1 is the opening mark and group 2 the name. Lines are matched one at a time without
    // preprocessing, so includes inside an inactive #if are checked as well.
    const std::regex include_line(R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])");
    int files = 0;
    for (const char* folder : {"driver", "parts", "graphics", "engine", "assets", "modplayer", "platform", "tools"}) {
        // A missing folder makes the iterator throw, which fails the test instead of passing over
        // the folder.
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root / folder)) {
            const std::string ext = entry.path().extension().string();
            if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
            ++files;
            // The rules compare prefixes written with forward slashes, from the source root;
            // generic_string gives that form on every platform.
            const std::string file = fs::relative(entry.path(), root).generic_string();
            std::ifstream in(entry.path());
            std::string line;
            for (int number = 1; std::getline(in, line); ++number) {
                std::smatch m;
                if (!std::regex_search(line, m, include_line)) continue;
                // The matches point into line, so they have to be used before the next getline
                // overwrites it.
                const std::string problem = include_problem(file, m[2], m[1] == "<");
                EXPECT_EQ(problem, "") << file << ":" << number << " includes " << m[2];
            }
        }
    }
    // Without this, a wrong root with empty folders would pass, having checked nothing.
    EXPECT_GT(files, 100) << "the walk found too few sources under " << root;
}

}  // namespace
