// Starting and ending the emulated PC.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/look/looks.h"
#include "platform/pc/keyscript.h"

enum class clock_kind { real, virtual_clock };

struct snapshot_request {
    double seconds;  // ignored at the end
    std::string path;
    bool at_end = false;  // end:FILE.png, the last screen of the run
};

struct platform_config {
    std::string data_dir;                 // --data; empty: the default search
    bool headless = false;                // --headless
    clock_kind clock = clock_kind::real;  // --clock
    int fps = 70;                         // --fps; 70 is one frame per refresh, 0 unpaced (real clock)
    bool has_seed = false;                // --seed given
    uint32_t seed = 0;
    std::vector<scripted_key> keys;           // --keys script, in time order
    std::optional<int16_t> music;             // --music: the setup screen's choice, 0 (off) to 4 (high)
    std::optional<bool> loop;                 // --loop: the answer to the loop question
    std::optional<int64_t> from_ns;           // --from: the show time a run is seen from
    std::optional<int64_t> to_ns;             // --to: the show time it ends at
    std::string frame_log;                    // --frame-log file
    std::string text_log;                     // --text-log file
    std::vector<snapshot_request> snapshots;  // --snapshot T:FILE.png
    std::string record_audio;                 // --record-audio FILE.wav
    std::string record_video;                 // --record-video FILE.y4m
    std::string record;                       // --record FILE.mkv or FILE.mp4, through ffmpeg
    int record_width = 640;                   // --record-size WxH of the video recordings
    int record_height = 400;
    std::optional<scale_mode> record_look;  // --record-look of the video recordings; none: plain
    bool fullscreen = false;                // --fullscreen
    scale_mode scale = scale_mode::sharp;   // --scale
};

// The DOS program's entry, run on the emulated PC: argv[1] is the start
// number when given.
using dos_entry = int (*)(int argc, char** argv);

// Brings up the chosen backend, runs `entry` and returns the process's exit
// status. Called once by the host's main.
int platform_run(const platform_config& config, dos_entry entry, int argc, char** argv);

// Thrown by the platform to unwind the DOS program: platform_exit, a key
// read with no scripted key left (status 3), an interrupted run (status 130),
// a failed recording. platform_run catches it and ends with `status`, after
// writing `message` (when not empty) to standard error; tests catch it to
// check an exit path. Deliberately not a std::exception, so that no
// catch-all for library errors in the program swallows it.
struct platform_ended {
    int status;
    std::string message;
};

// Ends the DOS program with `status` from anywhere inside it (the frame
// buffer failure, the Alt+Esc abort). The backend still finishes its work:
// the final text screen goes to standard output, recordings are closed.
[[noreturn]] void platform_exit(int status);

// The settings in force (the driver reads the fixed seed from here).
const platform_config& platform_settings();

// Tests: a fresh headless machine on the virtual clock at time 0, with the
// given settings (key script included), without running an entry. There
// platform_exit and a key read with no scripted key left throw
// platform_ended for the test to catch. An output file that cannot be
// created throws std::invalid_argument.
void platform_reset_for_tests(const platform_config& config);
