// The recordings that follow the emulated clock: at every refresh start the
// clock passes, one video frame of the screen as it stands, into
// --record-video (Y4M) and --record (ffmpeg, which also gets the sound).
// Frames go out as they come; only ffmpeg may keep a few waiting.
#include "platform/record/recording.h"

#include <algorithm>
#include <csignal>
#include <cstring>
#include <limits>
#include <optional>
#include <vector>

#include "platform/look/draw_look.h"
#include "platform/pc/exit.h"
#include "platform/pc/machine.h"
#include "platform/pc/refresh.h"
#include "platform/pc/render.h"
#include "platform/pc/show_internal.h"
#include "platform/record/ffmpeg_encoder.h"
#include "platform/record/picture_resize.h"
#include "platform/record/y4m_writer.h"

// Size of the recorded frames, and their look (none: resized plainly).
static int width = 640;
static int height = 400;
static std::optional<scale_mode> look;
// The outputs, and whether --record's ffmpeg is still to be started (at the
// first frame or sound of the run, so that a run that never starts leaves
// no encoder behind).
static y4m_writer y4m;
static ffmpeg_encoder encoder;
static std::string encoder_path;
static bool encoder_pending = false;
// True when frames are recorded at all, and when the sound is.
static bool video_on = false;
static bool sound_on = false;
// The next refresh to record.
static int64_t next_frame = 0;
// Before a seek's show has begun: the refresh that started at the clock's
// instant then, and the screen there, in case the seek is seen from it.
static int64_t held_frame = -1;
static screen_view held_view;
// SIGPIPE's disposition before the run: while recording, a closed pipe is
// an error to report, not a signal to die of.
static struct sigaction previous_sigpipe;
static bool sigpipe_ignored = false;
// The picture last converted and what it was made of: a frame that shows
// the same is written again without converting.
static screen_view last_view;
static blink_phase last_blink;
static bool have_last = false;
// That picture at the recorded size, as Y4M planes and as RGB for ffmpeg.
static std::vector<uint32_t> scaled;
// What `scaled` holds, for drawing it in a look again.
static look_memory scaled_memory;
static std::vector<uint8_t> planes;
static std::vector<uint8_t> rgb;

static void restore_sigpipe()
{
    if (sigpipe_ignored) sigaction(SIGPIPE, &previous_sigpipe, nullptr);
    sigpipe_ignored = false;
}

bool recording_possible(const platform_config& config, std::string& error)
{
    if (config.record.empty() || ffmpeg_on_path()) return true;
    error =
        "velmarik: --record needs ffmpeg, and there is none on the PATH (--record-video FILE.y4m and "
        "--record-audio FILE.wav need nothing)";
    return false;
}

bool recording_reset(const platform_config& config, int video_fd, std::string& error)
{
    std::string ignored;
    recording_finish(ignored);
    width = config.record_width;
    height = config.record_height;
    look = config.record_look;
    next_frame = 0;
    held_frame = -1;
    have_last = false;
    scaled_memory = {};
    sound_on = !config.record_audio.empty() || !config.record.empty();
    video_on = !config.record_video.empty() || !config.record.empty();
    if (video_on || sound_on) {
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        sigemptyset(&ignore.sa_mask);
        sigaction(SIGPIPE, &ignore, &previous_sigpipe);
        sigpipe_ignored = true;
    }
    if (video_fd >= 0 && !y4m.open(config.record_video, video_fd, width, height, error)) {
        video_on = sound_on = false;
        restore_sigpipe();
        return false;
    }
    encoder_path = config.record;
    encoder_pending = !config.record.empty();
    return true;
}

bool recording_video() { return video_on; }

static void start_encoder()
{
    if (!encoder_pending) return;
    encoder_pending = false;
    std::string error;
    if (!encoder.start(encoder_path, width, height, error)) throw platform_ended{1, error};
}

static bool same_picture(const screen_view& a, blink_phase blink_a, const screen_view& b, blink_phase blink_b)
{
    if (a.mode != b.mode || std::memcmp(a.dac, b.dac, DAC_BYTES) != 0) return false;
    if (a.mode == 0x13) return std::memcmp(a.memory, b.memory, SCREEN_BYTES) == 0;
    return std::memcmp(a.cells, b.cells, sizeof a.cells) == 0 && a.cursor_col == b.cursor_col &&
           a.cursor_row == b.cursor_row && blink_a.cursor_on == blink_b.cursor_on && blink_a.text_on == blink_b.text_on;
}

static void convert(const screen_view& view, blink_phase blink)
{
    static uint32_t pixels[TEXT_WIDTH * TEXT_HEIGHT];
    view_to_xrgb(view, blink, pixels);
    scaled.resize(static_cast<size_t>(width) * height);
    // The frame is the whole 4:3 picture, its pixels shown wider or taller.
    if (look)
        draw_look(*look, pixels, view_width(view), view_height(view), scaled.data(), width, width, height,
                  scaled_memory);
    else
        resize_xrgb(pixels, view_width(view), view_height(view), scaled.data(), width, height);
    if (y4m.is_open()) {
        planes.resize(y4m_frame_bytes(width, height));
        xrgb_to_ycbcr420(scaled.data(), width, height, planes.data());
    }
    if (encoder.running()) {
        rgb.resize(scaled.size() * 3);
        for (size_t i = 0; i < scaled.size(); ++i) {
            rgb[3 * i] = static_cast<uint8_t>(scaled[i] >> 16);
            rgb[3 * i + 1] = static_cast<uint8_t>(scaled[i] >> 8);
            rgb[3 * i + 2] = static_cast<uint8_t>(scaled[i]);
        }
    }
}

// The first refresh that starts at or after `ns`.
static int64_t first_refresh_from(int64_t ns) { return ns <= 0 ? 0 : refresh_index(ns - 1) + 1; }

void recording_take_frames(int64_t now_ns)
{
    if (!video_on) return;
    // The refreshes of a seek's hidden stretch are recorded by no one. While
    // its instant is unknown (the show not begun), the refresh that starts
    // now may be its first: it shows the screen that the clock found there.
    if (const int64_t hidden_until = hidden_until_ns(); refresh_start(next_frame) < hidden_until) {
        next_frame = std::max(next_frame, first_refresh_from(std::min(hidden_until, now_ns)));
        if (hidden_until > now_ns) {
            const bool show_begun = hidden_until != std::numeric_limits<int64_t>::max();
            if (!show_begun && refresh_start(next_frame) == now_ns && held_frame != next_frame) {
                machine_capture(held_view);
                held_frame = next_frame;
            }
            return;
        }
    }
    if (refresh_start(next_frame) > now_ns) return;
    start_encoder();
    static screen_view view;
    machine_capture(view);
    for (; refresh_start(next_frame) <= now_ns; ++next_frame) {
        const screen_view& shown = next_frame == held_frame ? held_view : view;
        // The blinking follows each frame's own time.
        const blink_phase blink = blink_phase_at(refresh_start(next_frame));
        if (!have_last || !same_picture(shown, blink, last_view, last_blink)) {
            convert(shown, blink);
            last_view = shown;
            last_blink = blink;
            have_last = true;
        }
        std::string error;
        if (y4m.is_open() && !y4m.write(planes.data(), error)) throw platform_ended{1, error};
        if (encoder.running() && !encoder.write_video(rgb.data(), error)) throw platform_ended{1, error};
    }
}

void recording_add_sound(const int16_t* samples, int frames)
{
    if (!sound_on) return;
    start_encoder();
    std::string error;
    if (!encoder.write_audio(samples, frames, error)) throw platform_ended{1, error};
}

bool recording_finish(std::string& error)
{
    std::string messages;
    std::string e;
    if (!y4m.close(e)) messages = e;
    if (!encoder.finish(e)) messages += (messages.empty() ? "" : "\n") + e;
    encoder_pending = false;
    video_on = sound_on = false;
    restore_sigpipe();
    error = messages;
    return messages.empty();
}
