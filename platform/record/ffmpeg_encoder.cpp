// Feeding ffmpeg the recording through two pipes.
#include "platform/record/ffmpeg_encoder.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>

#include "platform/host/process.h"
#include "platform/pc/exit.h"
#include "platform/pc/interrupt.h"
#include "platform/pc/quoted_name.h"
#include "platform/pc/sound.h"
#include "platform/record/y4m_writer.h"

// Sound kept for ffmpeg beyond this (about 22 s) is waited for, and so is
// video beyond VIDEO_BACKLOG_LIMIT or four frames, whichever is more.
constexpr size_t AUDIO_BACKLOG_LIMIT = 4 << 20;
constexpr size_t VIDEO_BACKLOG_LIMIT = 32 << 20;

bool ffmpeg_on_path() { return program_on_path("ffmpeg"); }

static bool ends_with(const std::string& text, const char* tail)
{
    const size_t n = std::strlen(tail);
    if (text.size() < n) return false;
    for (size_t i = 0; i < n; ++i)
        if (std::tolower(static_cast<unsigned char>(text[text.size() - n + i])) != tail[i]) return false;
    return true;
}

static std::vector<std::string> ffmpeg_arguments(const std::string& path, int width, int height)
{
    // The arguments a line for each input and each setting.
    // clang-format off
    std::vector<std::string> args = {
        "ffmpeg", "-hide_banner", "-nostdin", "-nostats", "-loglevel", "error", "-y",
        "-f", "rawvideo", "-pixel_format", "rgb24", "-video_size", std::to_string(width) + "x" + std::to_string(height),
        "-framerate", std::to_string(Y4M_RATE_NUM) + "/" + std::to_string(Y4M_RATE_DEN),
        "-probesize", "32", "-analyzeduration", "0", "-i", "pipe:3",
        "-f", "s16le", "-ar", std::to_string(SOUND_RATE), "-ac", "2",
        "-probesize", "32", "-analyzeduration", "0", "-i", "pipe:4",
        "-map", "0:v", "-map", "1:a", "-aspect", "4:3"};
    // A file that ends where the run died still plays up to about its last
    // second: MP4 in fragments of a second, each complete in itself, and
    // Matroska in clusters of a second; both written out packet by packet
    // rather than held in ffmpeg's buffer.
    const std::vector<std::string> mp4 = {"-c:v", "libx264", "-preset", "medium", "-crf", "18", "-pix_fmt", "yuv420p",
                                          "-colorspace", "smpte170m", "-color_range", "tv", "-c:a", "aac", "-b:a",
                                          "192k", "-movflags", "+empty_moov+default_base_moof",
                                          "-frag_duration", "1000000", "-flush_packets", "1", "-f", "mp4"};
    // FLAC in short blocks: ffmpeg muxes the stream that lags and waits for
    // it, and a long block would make it wait for sound that only comes
    // once more frames than it queues have gone.
    const std::vector<std::string> mkv = {"-c:v", "ffv1", "-level", "3", "-pix_fmt", "bgr0", "-c:a", "flac",
                                          "-frame_size", "1024", "-cluster_time_limit", "1000",
                                          "-flush_packets", "1", "-f", "matroska"};
    // clang-format on
    const std::vector<std::string>& codecs = ends_with(path, ".mp4") ? mp4 : mkv;
    args.insert(args.end(), codecs.begin(), codecs.end());
    args.push_back("file:" + path);
    return args;
}

ffmpeg_encoder::~ffmpeg_encoder()
{
    std::string ignored;
    finish(ignored);
}

// Closes what is left of ffmpeg, which has ended.
void ffmpeg_encoder::end_child()
{
    child_free(child);
    child = nullptr;
    video_open = false;
}

// Why ffmpeg failed, from how it ended: when it said why, the first line it
// said (the cause; what follows are its consequences), quoted where it does
// not print, else how it ended.
std::string ffmpeg_encoder::reason(const std::string& ending) const
{
    if (ending.rfind("it exited with status ", 0) != 0) return ending;
    const std::string text = child_errors(child);
    const size_t from = text.find_first_not_of("\r\n");
    if (from == std::string::npos) return ending;
    // The line ends at the first line break outside the file's name, which
    // ffmpeg repeats as it was given ("file:a\nb.mkv: No space left on
    // device").
    size_t end = from;
    while (end < text.size() && text[end] != '\n' && text[end] != '\r')
        end += !path.empty() && text.compare(end, path.size(), path) == 0 ? path.size() : 1;
    std::string line = text.substr(from, std::min(end, text.size()) - from);
    // "[matroska @ 0x55d0c0a0] ..." names the part of ffmpeg and its address.
    const size_t tag_end = line.find("] ");
    if (line[0] == '[' && tag_end != std::string::npos && line.find(" @ 0x") < tag_end) line.erase(0, tag_end + 2);
    return outside_text(line);
}

bool ffmpeg_encoder::start(const std::string& file_path, int width, int height, std::string& error)
{
    std::string ignored;
    finish(ignored);
    path = file_path;
    frame_bytes = static_cast<size_t>(width) * height * 3;
    finishing = false;
    video.clear();
    video_sent = 0;
    audio.clear();
    audio_sent = 0;
    child = child_start(ffmpeg_arguments(path, width, height), 2, error);
    if (!child) {
        error = "velmarik: " + error;
        return false;
    }
    video_open = true;
    return true;
}

// Waits for ffmpeg to end, its pipes closed, with how it ended; false when
// it was killed instead, at the end of its grace.
bool ffmpeg_encoder::reap(std::string& ending)
{
    for (;;) {
        // Once the run is interrupted, ffmpeg has the grace to take the rest
        // and end; then it is killed, so that a stalled ffmpeg cannot hold
        // the end.
        const int ms = output_wait_ms();
        if (ms < 0) {
            child_kill(child);
            return false;
        }
        if (child_wait(child, ms, ending)) return true;
    }
}

std::string ffmpeg_encoder::incomplete() const
{
    return "velmarik: the video file " + quoted_name(path) +
           " is incomplete: ffmpeg did not take the rest of the recording within " +
           std::to_string(INTERRUPT_GRACE_NS / 1'000'000) + " ms of the interrupt";
}

// Waits for ffmpeg after it stopped reading and says why it ended.
bool ffmpeg_encoder::stopped(std::string& error)
{
    child_close_pipe(child, 0);
    child_close_pipe(child, 1);
    std::string ending;
    error =
        reap(ending) ? "velmarik: ffmpeg could not make " + quoted_name(path) + ": " + reason(ending) : incomplete();
    end_child();
    return false;
}

// Drops the part of a backlog that has been sent, once it is half of it.
static void compact(std::vector<uint8_t>& bytes, size_t& sent)
{
    if (sent == 0 || sent < bytes.size() / 2) return;
    bytes.erase(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(sent));
    sent = 0;
}

// Sends what the pipes take now; then, while more than `max_video` bytes of
// video or `max_audio` bytes of sound wait, waits for ffmpeg to take
// more. Both pipes are served together, and a few frames may wait: ffmpeg
// first reads a little of one input, then of the other, and would
// otherwise wait for sound that only comes once a frame has gone.
bool ffmpeg_encoder::send(size_t max_video, size_t max_audio, std::string& error)
{
    for (;;) {
        if (video_open && child_write(child, 0, video.data() + video_sent, video.size() - video_sent, video_sent) ==
                              pipe_state::closed)
            return stopped(error);
        if (child_write(child, 1, audio.data() + audio_sent, audio.size() - audio_sent, audio_sent) ==
            pipe_state::closed)
            return stopped(error);
        const size_t video_left = video.size() - video_sent;
        const size_t audio_left = audio.size() - audio_sent;
        if (video_left <= max_video && audio_left <= max_audio) break;
        // Interrupted, the run ends at once; while finishing, ffmpeg has its
        // grace to take the rest.
        if (!finishing && run_interrupted.load()) throw platform_ended{130, ""};
        const int ms = finishing ? output_wait_ms() : 200;
        if (ms < 0) {
            gave_up = true;
            return false;
        }
        // Short timeouts, so that Ctrl+C is noticed while ffmpeg is busy.
        child_wait_writable(child, (video_left > 0 && video_open ? 1u : 0u) | (audio_left > 0 ? 2u : 0u), ms);
    }
    compact(video, video_sent);
    compact(audio, audio_sent);
    return true;
}

size_t ffmpeg_encoder::video_limit() const { return std::max(VIDEO_BACKLOG_LIMIT, 4 * frame_bytes); }

bool ffmpeg_encoder::write_video(const uint8_t* rgb, std::string& error)
{
    if (!running()) return true;
    video.insert(video.end(), rgb, rgb + frame_bytes);
    return send(video_limit(), AUDIO_BACKLOG_LIMIT, error);
}

bool ffmpeg_encoder::write_audio(const int16_t* samples, int frames, std::string& error)
{
    if (!running()) return true;
    for (int i = 0; i < 2 * frames; ++i) {
        const uint16_t v = static_cast<uint16_t>(samples[i]);
        audio.push_back(static_cast<uint8_t>(v));
        audio.push_back(static_cast<uint8_t>(v >> 8));
    }
    return send(video_limit(), AUDIO_BACKLOG_LIMIT, error);
}

bool ffmpeg_encoder::finish(std::string& error)
{
    if (!running()) return true;
    // The video to its end first; ffmpeg then reads the sound to its end.
    finishing = true;
    gave_up = false;
    bool sent = send(0, SIZE_MAX, error);
    if (sent) {
        child_close_pipe(child, 0);
        video_open = false;
        sent = send(0, 0, error);
    }
    finishing = false;
    if (!sent && !gave_up) return false;
    child_close_pipe(child, 0);
    child_close_pipe(child, 1);
    std::string ending;
    if (gave_up) child_kill(child);
    if (gave_up || !reap(ending)) {
        error = incomplete();
        end_child();
        return false;
    }
    const bool made = ending.empty();
    if (!made) error = "velmarik: ffmpeg could not make " + quoted_name(path) + ": " + reason(ending);
    end_child();
    return made;
}
