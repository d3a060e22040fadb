// Feeding ffmpeg the recording through two pipes.
#include "platform/host/ffmpeg_encoder.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "platform/pc/clock_internal.h"
#include "platform/pc/sound.h"
#include "platform/quoted_name.h"
#include "platform/record/y4m_writer.h"

extern char** environ;

// Sound kept for ffmpeg beyond this (about 22 s) is waited for, and so is
// video beyond VIDEO_BACKLOG_LIMIT or four frames, whichever is more.
constexpr size_t AUDIO_BACKLOG_LIMIT = 4 << 20;
constexpr size_t VIDEO_BACKLOG_LIMIT = 32 << 20;
// Once the run is interrupted, ffmpeg has this long to take the rest and
// end; then it is killed, so that a stalled ffmpeg cannot hold the end.
constexpr int64_t GRACE_NS = 250'000'000;

bool ffmpeg_on_path()
{
    const char* env = std::getenv("PATH");
    const std::string path = env ? env : "/usr/bin:/bin";
    size_t from = 0;
    for (;;) {
        const size_t colon = path.find(':', from);
        const std::string dir = path.substr(from, colon == std::string::npos ? std::string::npos : colon - from);
        // An empty entry is the current directory.
        const std::string file = (dir.empty() ? std::string(".") : dir) + "/ffmpeg";
        struct stat st {};
        if (::stat(file.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(file.c_str(), X_OK) == 0) return true;
        if (colon == std::string::npos) return false;
        from = colon + 1;
    }
}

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

// A pipe whose ends sit above the descriptors the child is given (3, 4),
// closed on exec; the write end does not block.
static bool make_pipe(int& read_end, int& write_end)
{
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return false;
    read_end = ::fcntl(fds[0], F_DUPFD_CLOEXEC, 10);
    write_end = ::fcntl(fds[1], F_DUPFD_CLOEXEC, 10);
    ::close(fds[0]);
    ::close(fds[1]);
    if (read_end < 0 || write_end < 0 || ::fcntl(write_end, F_SETFL, O_NONBLOCK) != 0) {
        if (read_end >= 0) ::close(read_end);
        if (write_end >= 0) ::close(write_end);
        return false;
    }
    return true;
}

// An anonymous file for ffmpeg's standard error, above the descriptors the
// child is given too; -1 when there is none.
static int make_errors_file()
{
    const int fd = ::memfd_create("ffmpeg-errors", MFD_CLOEXEC);
    if (fd < 0) return -1;
    const int high = ::fcntl(fd, F_DUPFD_CLOEXEC, 10);
    ::close(fd);
    return high;
}

ffmpeg_encoder::~ffmpeg_encoder()
{
    std::string ignored;
    finish(ignored);
}

void ffmpeg_encoder::close_pipes()
{
    if (video_fd >= 0) ::close(video_fd);
    if (audio_fd >= 0) ::close(audio_fd);
    video_fd = audio_fd = -1;
}

void ffmpeg_encoder::close_errors()
{
    if (errors_fd >= 0) ::close(errors_fd);
    errors_fd = -1;
}

// How ffmpeg ended, from its wait status: when it failed and said why, the
// first line it said (the cause; what follows are its consequences), quoted
// where it does not print, else its exit status or signal.
std::string ffmpeg_encoder::ending(int status) const
{
    if (WIFSIGNALED(status)) return "it was killed by signal " + std::to_string(WTERMSIG(status));
    const std::string how = "it exited with status " + std::to_string(WEXITSTATUS(status));
    char said[1024];
    const ssize_t n = errors_fd >= 0 && WEXITSTATUS(status) != 0 ? ::pread(errors_fd, said, sizeof said, 0) : 0;
    const std::string text(said, n > 0 ? static_cast<size_t>(n) : 0);
    const size_t from = text.find_first_not_of("\r\n");
    if (from == std::string::npos) return how;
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
    int video_read = -1;
    int audio_read = -1;
    errors_fd = make_errors_file();
    if (!make_pipe(video_read, video_fd) || !make_pipe(audio_read, audio_fd)) {
        error = std::string("velmarik: cannot make the pipes to ffmpeg: ") + std::strerror(errno);
        if (video_read >= 0) ::close(video_read);
        close_pipes();
        close_errors();
        return false;
    }
    const std::vector<std::string> args = ffmpeg_arguments(path, width, height);
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, video_read, 3);
    posix_spawn_file_actions_adddup2(&actions, audio_read, 4);
    if (errors_fd >= 0) posix_spawn_file_actions_adddup2(&actions, errors_fd, 2);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    sigaddset(&defaults, SIGINT);
    sigaddset(&defaults, SIGTERM);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setpgroup(&attributes, 0);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
    const int spawned = posix_spawnp(&pid, "ffmpeg", &actions, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    ::close(video_read);
    ::close(audio_read);
    if (spawned != 0) {
        pid = -1;
        close_pipes();
        close_errors();
        error = std::string("velmarik: cannot start ffmpeg: ") + std::strerror(spawned);
        return false;
    }
    return true;
}

static int64_t steady_ns()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// How long to wait for ffmpeg at most, in milliseconds, before looking
// again: a little while, or what is left of the grace once the run was
// interrupted; -1 when that has run out.
int ffmpeg_encoder::wait_ms()
{
    constexpr int LOOK_AGAIN_MS = 50;
    if (!run_interrupted.load()) return LOOK_AGAIN_MS;
    const int64_t now = steady_ns();
    if (give_up_ns == 0) give_up_ns = now + GRACE_NS;
    if (now >= give_up_ns) return -1;
    return static_cast<int>(std::min<int64_t>(LOOK_AGAIN_MS, (give_up_ns - now + 999'999) / 1'000'000));
}

// Waits for ffmpeg to end, its pipes closed; false when it was killed
// instead, at the end of its grace.
bool ffmpeg_encoder::reap(int& status)
{
    // A descriptor that becomes readable when ffmpeg ends, where the kernel
    // has them; else the wait looks again every little while.
    const int ended = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
    bool reaped = true;
    for (;;) {
        const pid_t r = ::waitpid(pid, &status, WNOHANG);
        if (r == pid || (r < 0 && errno != EINTR)) break;
        const int ms = wait_ms();
        if (ms < 0) {
            // SIGKILL also ends a stopped process.
            ::kill(pid, SIGKILL);
            while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
            reaped = false;
            break;
        }
        pollfd fd{ended, POLLIN, 0};
        ::poll(&fd, ended >= 0 ? 1 : 0, ms);
    }
    if (ended >= 0) ::close(ended);
    pid = -1;
    return reaped;
}

std::string ffmpeg_encoder::incomplete() const
{
    return "velmarik: the video file " + quoted_name(path) +
           " is incomplete: ffmpeg did not take the rest of the recording within " +
           std::to_string(GRACE_NS / 1'000'000) + " ms of the interrupt";
}

// Waits for ffmpeg after it stopped reading and says why it ended.
bool ffmpeg_encoder::stopped(std::string& error)
{
    close_pipes();
    int status = 0;
    error =
        reap(status) ? "velmarik: ffmpeg could not make " + quoted_name(path) + ": " + ending(status) : incomplete();
    close_errors();
    return false;
}

// Writes what the pipe takes now of `bytes` from `sent` on; true when
// nothing failed (a full pipe is no failure).
static bool write_some(int fd, const std::vector<uint8_t>& bytes, size_t& sent)
{
    while (sent < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + sent, bytes.size() - sent);
        if (n > 0) {
            sent += static_cast<size_t>(n);
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else {
            return n < 0 && errno == EAGAIN;
        }
    }
    return true;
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
        if (video_fd >= 0 && !write_some(video_fd, video, video_sent)) return stopped(error);
        if (!write_some(audio_fd, audio, audio_sent)) return stopped(error);
        const size_t video_left = video.size() - video_sent;
        const size_t audio_left = audio.size() - audio_sent;
        if (video_left <= max_video && audio_left <= max_audio) break;
        // Interrupted, the run ends at once; while finishing, ffmpeg has its
        // grace to take the rest.
        if (!finishing && run_interrupted.load()) throw platform_ended{130, ""};
        const int ms = finishing ? wait_ms() : 200;
        if (ms < 0) {
            gave_up = true;
            return false;
        }
        pollfd fds[2];
        int n = 0;
        if (video_left > 0 && video_fd >= 0) fds[n++] = {video_fd, POLLOUT, 0};
        if (audio_left > 0) fds[n++] = {audio_fd, POLLOUT, 0};
        // Short timeouts, so that Ctrl+C is noticed while ffmpeg is busy.
        if (::poll(fds, static_cast<nfds_t>(n), ms) < 0 && errno != EINTR) return stopped(error);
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
    give_up_ns = 0;
    bool sent = send(0, SIZE_MAX, error);
    if (sent) {
        ::close(video_fd);
        video_fd = -1;
        sent = send(0, 0, error);
    }
    finishing = false;
    if (!sent && !gave_up) return false;
    close_pipes();
    int status = 0;
    if (gave_up || !reap(status)) {
        if (pid > 0) reap(status);
        error = incomplete();
        close_errors();
        return false;
    }
    const bool made = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    if (!made) error = "velmarik: ffmpeg could not make " + quoted_name(path) + ": " + ending(status);
    close_errors();
    return made;
}
