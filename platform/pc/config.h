// The settings of a run, as the command line gives them: handed down at
// the run's start to what takes them, never read back from a global.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/look/looks.h"
#include "platform/pc/clock_kind.h"
#include "platform/pc/keyscript.h"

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
