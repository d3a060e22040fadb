// --record: ffmpeg encodes the recording. It is started as the host starts
// a child (host/process.h: without a shell, with an argument vector, the
// output given as "file:NAME", so no name is ever read as an option, a
// protocol or shell syntax; Ctrl+C reaches only us, and we end the file
// cleanly). It reads raw rgb24 frames on its descriptor 3 and raw 16-bit
// stereo samples at 48000 Hz on its descriptor 4; what it says on its
// standard error is kept for our message should it fail, and never shown
// otherwise. A .mkv gets FFV1 in RGB and FLAC (both lossless), a .mp4
// H.264 (CRF 18, 4:2:0, BT.601) and AAC; both are marked for display at
// 4:3.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct child_process;

// True when an executable "ffmpeg" is on the PATH.
bool ffmpeg_on_path();

class ffmpeg_encoder {
public:
    ~ffmpeg_encoder();
    // Starts ffmpeg for `path` (.mkv or .mp4) and frames of width x height;
    // false with a message.
    bool start(const std::string& path, int width, int height, std::string& error);
    bool running() const { return child != nullptr; }
    // One frame, width * height * 3 bytes of R, G, B. Waits while ffmpeg
    // is a few frames behind; false with a message when ffmpeg stopped
    // reading (it is then waited for, and the message tells why it ended).
    bool write_video(const uint8_t* rgb, std::string& error);
    // The sound up to the next frame's time.
    bool write_audio(const int16_t* samples, int frames, std::string& error);
    // Ends both streams and waits for ffmpeg; false with a message when it
    // failed. Once the run is interrupted ffmpeg has a short grace to take
    // the rest and end; then it is killed, and the message says the file is
    // incomplete.
    bool finish(std::string& error);

private:
    bool send(size_t max_video, size_t max_audio, std::string& error);
    size_t video_limit() const;
    bool stopped(std::string& error);
    bool reap(std::string& ending);
    std::string incomplete() const;
    std::string reason(const std::string& ending) const;
    void end_child();
    // ffmpeg while it runs; its pipe 0 takes the video, 1 the sound.
    child_process* child = nullptr;
    bool video_open = false;
    std::string path;
    size_t frame_bytes = 0;
    // Video and sound not yet taken by ffmpeg, from `video_sent` and
    // `audio_sent` on.
    std::vector<uint8_t> video;
    size_t video_sent = 0;
    std::vector<uint8_t> audio;
    size_t audio_sent = 0;
    // Set while the last sound goes out: Ctrl+C no longer cuts it short,
    // but gives ffmpeg the interrupt's grace, after which `gave_up` is set
    // and ffmpeg killed.
    bool finishing = false;
    bool gave_up = false;
};
