// Ending a run from outside, in every phase: Ctrl+C typed on its terminal,
// SIGTERM, and in a window the close button; and in one phase or two the
// terminal closing, the X server going away, a signal while an output is
// still opening. Each case is a real velmarik process on the real clock, on
// a pseudo-terminal of its own. The test watches the run reach the phase,
// ends it there, and checks that it was gone within half a second with its
// documented status, its sound stopped cleanly and its terminal left as it
// found it. A run starved of processor time arrives late, since its fades
// and parts move a step per drawn frame: the ending waits until the run is
// seen in its phase, so that a slow machine makes the test slower, not red.
//
// The runs record their picture, small, and headless runs their sound too.
// The recordings follow the run's clock whatever the program does, so they
// must end where the run did, sound and picture of one length; and the
// picture tells where the run was: it stands still while the program sleeps
// through a wait and changes while it draws. That tells the test when a wait
// has come, and afterwards where the run really was. Window runs re-run this
// executable under Xvfb (skipped where it is missing), three windows at a
// time.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "support/display_refresh.h"
#include "support/files.h"
#include "support/program_run.h"
#include "support/scratch_folder.h"
#include "support/xvfb.h"

// Last: Xlib's macros (None, Bool, True) would break the headers above.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace {

// The documented ending of an interrupted run.
constexpr int INTERRUPTED = 130;
// How long a run may take to end once told to.
constexpr double PROMPT_SECONDS = 0.5;
// The sound recording: 48000 stereo frames of 4 bytes a second after a
// 44-byte header.
constexpr double SOUND_BYTES_PER_SECOND = 48000.0 * 4;
constexpr long WAV_HEADER = 44;
// The picture's recording: 64x40 frames (4:2:0 planes after "FRAME\n")
// after a header line, small enough to read as it grows.
constexpr const char* VIDEO_SIZE = "64x40";
constexpr size_t FRAME_BYTES = 6 + 64 * 40 * 3 / 2;
// The screen repeats itself after 32 refreshes when nothing changes but the
// blinking (the cursor's period is 16 refreshes, blinking text's 32).
constexpr size_t BLINK_PERIOD = 32;

// Setup: the spacebar three times (Sound Blaster, normal quality), Enter,
// and N to the loop question; the first card then fades in at 4.6 s.
constexpr const char* SETUP_KEYS = "4.2:space 4.3:space 4.4:space 4.5:enter 4.6:n";
// The same, and a key each second from 34 s: the credits drop the keys
// waiting when they begin, so the first that comes after ends them, however
// late a starved run gets there. The rest wait unread in the keyboard
// buffer (it holds 15).
constexpr const char* SETUP_AND_END_CREDITS =
    "4.2:space 4.3:space 4.4:space 4.5:enter 4.6:n 34:x 35:x 36:x 37:x 38:x 39:x 40:x 41:x 42:x 43:x 44:x";
// The music plays from 16.1 s until the program ends.
constexpr double MUSIC_FROM = 16.1;
// How much later than the table says a run may come to its phase before
// the test gives up on it.
constexpr double LATE_LIMIT = 60;
// A still picture that stands this long is a wait (the blinking period not
// counted: the first and third slides stand 0.6 s, every other wait longer).
constexpr double WAIT_SECONDS = 1.2;

// One phase of a run, on the run's own clock (seconds from its start) as an
// unhurried run lives it. The pass, with music: the greeting until 4 s; the
// setup screen until its keys; three quote cards (each a 0.9 s fade in, 2 s,
// a fade out) until 16.1 s, when the first module starts; the three opening
// slides, the second held from 19.8 s to 22.8 s; then, from 26.6 s, the space
// trip (START 1) or the music credit card and from 32.4 s the credits (START
// 8). A key at 34 s ends the credits: picture 22 for 2 s, then the
// advertisement card held from 36.9 s to 41.9 s, and the end of the program
// at 42.9 s. The ending is sent once the run is seen in its phase: in a
// wait, once the picture has stood still for signal_at - from (longer than
// any wait before it that could be taken for it, once the music plays);
// else once its picture moves; and in the part named, when one is.
struct phase {
    const char* name;
    const char* start = "";  // the START argument, "" for none
    const char* keys = SETUP_KEYS;
    double signal_at = 0;  // the ending is sent no earlier, nor sooner into the phase
    double from = 0;       // the phase's span
    double to = 0;
    bool wait = false;                  // the program sleeps through it, making no platform call
    const char* part = nullptr;         // the timed part of the frame log's last frame (reached before it)
    int course = 0;                     // that part's frames when nothing cuts it short
    const char* screen = nullptr;       // text on the screen; none: graphics
    bool after_end = false;             // the program has ended; only the window stays
    const char* window_keys = nullptr;  // the window's keys, when they differ
    int waits_before = 0;               // after the music has begun, the waits that come before it
};

const phase phases[] = {
    {.name = "greeting",
     .signal_at = 2.0,
     .from = 0.0,
     .to = 4.0,
     .wait = true,
     .screen = "Velmarik (C) Copyright 1994"},
    // Headless, the setup screen waits for a key to come from the script; in
    // the window, as for a viewer, for a key with none scripted.
    {.name = "setup_screen",
     .keys = "60:enter 61:n",
     .signal_at = 5.5,
     .from = 4.0,
     .to = 60.0,
     .wait = true,
     .screen = "Use the spacebar to change selection",
     .window_keys = ""},
    {.name = "fade", .signal_at = 5.05, .from = 4.6, .to = 5.5},
    // Since the music began: the second slide.
    {.name = "slide_wait", .signal_at = 21.3, .from = 19.8, .to = 22.8, .wait = true},
    {.name = "timed_part",
     .start = "1",
     .signal_at = 30.0,
     .from = 26.6,
     .to = 44.0,
     .part = "space_trip",
     .course = 1226},
    {.name = "credits", .start = "8", .signal_at = 35.0, .from = 32.4, .to = 130.0, .part = "credits", .course = 6990},
    // After the second slide, the music credit card and picture 22.
    {.name = "last_card",
     .start = "8",
     .keys = SETUP_AND_END_CREDITS,
     .signal_at = 39.4,
     .from = 36.9,
     .to = 41.9,
     .wait = true,
     .part = "credits",
     .course = 6990,
     .waits_before = 3},
    {.name = "end_screen",
     .start = "8",
     .keys = SETUP_AND_END_CREDITS,
     .from = 42.9,
     .to = 1e9,
     .part = "credits",
     .course = 6990,
     .screen = "Thank you for viewing Velmarik.",
     .after_end = true},
};

// The statistics are written when the program ends; the window then shows
// its last screen until it is closed.
constexpr const char* PROGRAM_ENDED = "Thank you for viewing Velmarik.";

double now_s() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

long file_size(const std::string& path)
{
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    return ec ? -1 : static_cast<long>(size);
}

uint32_t le(const std::string& b, size_t at, int bytes)
{
    uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = v << 8 | static_cast<uint8_t>(b[at + i]);
    return v;
}

// A recording as the run left it: a WAV file whose header gives the sizes
// it really has.
struct wav_check {
    std::string problem;  // empty when the file is complete and valid
    double seconds = 0;
    bool sound_at_end = false;  // a sample other than 0 in its last quarter second
};

bool any_sound(const std::string& samples, size_t from)
{
    for (size_t i = from; i < samples.size(); ++i)
        if (samples[i] != 0) return true;
    return false;
}

wav_check check_wav(const std::string& path)
{
    wav_check c;
    const std::string b = read_file(path);
    if (b.size() < WAV_HEADER) {
        c.problem = "shorter than its header (" + std::to_string(b.size()) + " bytes)";
        return c;
    }
    const size_t data = b.size() - WAV_HEADER;
    if (b.compare(0, 4, "RIFF") != 0 || b.compare(8, 8, "WAVEfmt ") != 0 || b.compare(36, 4, "data") != 0)
        c.problem = "not a RIFF WAVE file with its data chunk after the format";
    else if (le(b, 16, 4) != 16 || le(b, 20, 2) != 1 || le(b, 22, 2) != 2 || le(b, 24, 4) != 48000 ||
             le(b, 28, 4) != 192000 || le(b, 32, 2) != 4 || le(b, 34, 2) != 16)
        c.problem = "not 48000 Hz 16-bit stereo PCM";
    else if (le(b, 4, 4) != b.size() - 8 || le(b, 40, 4) != data)
        c.problem = "header sizes " + std::to_string(le(b, 4, 4)) + "/" + std::to_string(le(b, 40, 4)) + " for " +
                    std::to_string(b.size()) + " bytes";
    else if (data % 4 != 0)
        c.problem = "data is not whole frames";
    c.seconds = data / SOUND_BYTES_PER_SECOND;
    const size_t quarter = static_cast<size_t>(SOUND_BYTES_PER_SECOND / 4);
    c.sound_at_end = any_sound(b, data > quarter ? b.size() - quarter : WAV_HEADER);
    return c;
}

// The whole frames of a video recording, each without its "FRAME\n".
std::vector<std::string> recorded_frames(const std::string& path)
{
    std::vector<std::string> frames;
    std::ifstream in(path, std::ios::binary);
    std::string header;
    if (!std::getline(in, header)) return frames;
    const long size = file_size(path);
    const size_t start = header.size() + 1;
    const size_t whole = size > static_cast<long>(start) ? (static_cast<size_t>(size) - start) / FRAME_BYTES : 0;
    std::string frame(FRAME_BYTES, '\0');
    for (size_t i = 0; i < whole && in.read(frame.data(), static_cast<std::streamsize>(FRAME_BYTES)); ++i)
        frames.push_back(frame.substr(6));
    return frames;
}

// How long the picture had stood still at the end of `frames`: the last
// frames that equal the one a blinking period before them, in seconds.
double still_seconds(const std::vector<std::string>& frames)
{
    size_t n = 0;
    while (n + BLINK_PERIOD < frames.size() &&
           frames[frames.size() - 1 - n] == frames[frames.size() - 1 - n - BLINK_PERIOD])
        ++n;
    return static_cast<double>(n) * REFRESH_SECONDS;
}

// The frame log's last complete line: its part and frame.
struct last_frame {
    std::string part;
    int frame = -1;
};

last_frame read_last_frame(const std::string& path)
{
    last_frame f;
    const std::string log = read_file(path);
    const size_t end = log.rfind('\n');
    if (end == std::string::npos) return f;
    const size_t before = end == 0 ? std::string::npos : log.rfind('\n', end - 1);
    const size_t begin = before == std::string::npos ? 0 : before + 1;
    std::istringstream line(log.substr(begin, end - begin));
    line >> f.part >> f.frame;
    return f;
}

bool same_termios(const termios& a, const termios& b)
{
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag && a.c_lflag == b.c_lflag &&
           std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0 && cfgetispeed(&a) == cfgetispeed(&b) &&
           cfgetospeed(&a) == cfgetospeed(&b);
}

enum class ending { ctrl_c, sigterm, close_button, display_lost };

const char* ending_name(ending e)
{
    switch (e) {
    case ending::ctrl_c:
        return "Ctrl+C";
    case ending::sigterm:
        return "SIGTERM";
    case ending::close_button:
        return "the close button";
    case ending::display_lost:
        return "the X server's end";
    }
    return "";
}

// One velmarik process on a pseudo-terminal, and what the test saw of it.
struct run {
    std::string label;
    ending how = ending::sigterm;
    std::string dir;
    std::string clock_file;  // created when the run's clock starts
    std::string video;       // the picture's recording
    std::string sound;       // the sound's recording, or what the sound device played
    long sound_start = 0;    // where its samples begin
    pid_t pid = -1;
    int master = -1;
    int slave = -1;  // kept open, so the terminal's settings can be read after the end
    termios before{};
    termios after{};
    std::string out;  // what reached the terminal
    double t_zero = -1;
    double t_ready = -1;
    double t_signal = -1;
    double t_exit = -1;
    double signal_clock = -1;  // the run's clock when the ending was sent
    double late = 0;           // how much later than the table the run was seen in its phase
    int status = -1;
    std::string failure;
    // The recordings read as they grow, so that watching a run costs little
    // however long it has run.
    size_t frames_read = 0;
    std::vector<std::string> period = std::vector<std::string>(BLINK_PERIOD);  // the last frames, by number
    size_t still_frames = 0;    // the frames at the end that equal the one a blinking period before
    std::vector<double> waits;  // when each still picture of WAIT_SECONDS or more began, on the run's clock
    long sound_read = 0;
    double music_from = -1;  // when the sound began, on the run's clock

    ~run()
    {
        if (pid > 0 && t_exit < 0) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
        if (master >= 0) ::close(master);
        if (slave >= 0) ::close(slave);
    }

    double clock(double t) const { return t - t_zero; }
    double still() const { return static_cast<double>(still_frames) * REFRESH_SECONDS; }
    // When the picture last changed: before the blinking period the
    // stillness is measured against.
    double wait_from() const
    {
        return static_cast<double>(frames_read - still_frames - BLINK_PERIOD) * REFRESH_SECONDS;
    }
    std::string err() const { return read_file(dir + "/stderr.txt"); }
};

// Starts velmarik with `args` on a new terminal whose controlling process it
// is, as a shell starts a command; standard error goes to a file. `env` adds
// to or replaces variables of this process's environment.
bool start(run& r, const std::vector<std::string>& args, const std::vector<std::string>& env)
{
    winsize size{25, 80, 0, 0};
    if (::openpty(&r.master, &r.slave, nullptr, nullptr, &size) != 0) return false;
    ::fcntl(r.master, F_SETFD, FD_CLOEXEC);
    ::fcntl(r.slave, F_SETFD, FD_CLOEXEC);
    ::fcntl(r.master, F_SETFL, O_NONBLOCK);
    ::tcgetattr(r.slave, &r.before);
    const int err = ::open((r.dir + "/stderr.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (err < 0) return false;
    program_call call;
    call.args = args;
    call.env = env;
    r.pid = start_program(call, r.slave, err, true);
    ::close(err);
    return r.pid > 0;
}

void drain(run& r)
{
    char buf[4096];
    ssize_t n;
    while ((n = ::read(r.master, buf, sizeof buf)) > 0) r.out.append(buf, static_cast<size_t>(n));
}

// What reached the terminal, without the echo of a typed Ctrl+C and the
// line ends.
// The terminal's output without its colours (SGR sequences), which the
// final text screen brings; any other escape sequence stays.
std::string without_colours(const std::string& out)
{
    static const std::regex sgr("\x1b\\[[0-9;]*m");
    return std::regex_replace(out, sgr, "");
}

std::string printed(const run& r)
{
    const std::string out = without_colours(r.out);
    std::string s;
    for (size_t i = 0; i < out.size(); ++i) {
        if (out.compare(i, 2, "^C") == 0) {
            ++i;
            continue;
        }
        if (out[i] != '\r' && out[i] != '\n') s += out[i];
    }
    return s;
}

// Reads the frames the picture's recording has gained since the last call,
// and notes where each wait began.
void read_new_frames(run& r)
{
    std::ifstream in(r.video, std::ios::binary);
    std::string header;
    if (!std::getline(in, header) || in.eof()) return;
    in.seekg(static_cast<std::streamoff>(header.size() + 1 + r.frames_read * FRAME_BYTES));
    std::string frame(FRAME_BYTES, '\0');
    while (in.read(frame.data(), static_cast<std::streamsize>(FRAME_BYTES))) {
        std::string& before = r.period[r.frames_read % BLINK_PERIOD];
        r.still_frames = r.frames_read >= BLINK_PERIOD && before == frame ? r.still_frames + 1 : 0;
        before = frame;
        ++r.frames_read;
        if (r.still_frames == static_cast<size_t>(WAIT_SECONDS / REFRESH_SECONDS)) r.waits.push_back(r.wait_from());
    }
}

// Whether the sound has begun (a sample other than 0 so far), and when.
bool sound_heard(run& r)
{
    if (r.music_from >= 0) return true;
    r.sound_read = std::max(r.sound_read, r.sound_start);
    std::ifstream in(r.sound, std::ios::binary);
    in.seekg(r.sound_read);
    std::vector<char> block(65536);
    while (in.read(block.data(), static_cast<std::streamsize>(block.size())) || in.gcount() > 0) {
        const auto end = block.begin() + in.gcount();
        const auto first = std::find_if(block.begin(), end, [](char c) { return c != 0; });
        if (first != end) {
            r.music_from =
                static_cast<double>(r.sound_read - r.sound_start + (first - block.begin())) / SOUND_BYTES_PER_SECOND;
            return true;
        }
        r.sound_read += in.gcount();
    }
    return false;
}

// Whether the run is seen in phase `p` at time `t`, and so to be ended;
// then also how late it came there.
bool seen_in_phase(run& r, const phase& p, double t)
{
    read_new_frames(r);
    // A starved test may have seen the run start late. When the frames have
    // been read, the last of them began on the run's clock, two refreshes
    // ago at the most.
    const double read = now_s();
    if (r.frames_read > 2)
        r.t_zero = std::min(r.t_zero, read - static_cast<double>(r.frames_read - 2) * REFRESH_SECONDS);
    // Read as they grow, a little each time.
    const bool music = p.from > MUSIC_FROM && sound_heard(r);
    if (r.clock(t) < p.signal_at) return false;
    if (p.wait ? r.still() < p.signal_at - p.from : r.still_frames > 0) return false;
    if (p.from > MUSIC_FROM) {
        if (!music) return false;
        // The waits since the music began tell which one this is.
        if (p.wait && std::count_if(r.waits.begin(), r.waits.end(), [&r](double w) { return w > r.music_from; }) !=
                          p.waits_before + 1)
            return false;
    }
    // The frame log is written in blocks: it shows a part once it has run
    // a while, and tells nothing in a wait.
    if (p.part && !p.wait && read_last_frame(r.dir + "/frames.txt").part != p.part) return false;
    r.late = std::max(0.0, p.wait ? r.wait_from() - p.from : r.clock(t) - p.signal_at);
    return true;
}

// Watches the runs side by side: sends each its ending once `ready` says
// its phase has come, and collects its end. Runs that never get there, or do
// not end, are killed and marked failed.
void watch(std::vector<run*>& runs, const phase& p, const std::function<bool(run&, double)>& ready,
           const std::function<bool(run&)>& send)
{
    const double started = now_s();
    for (;;) {
        bool busy = false;
        const double t = now_s();
        for (run* rp : runs) {
            run& r = *rp;
            if (r.t_exit >= 0) continue;
            busy = true;
            drain(r);
            int status = 0;
            if (::waitpid(r.pid, &status, WNOHANG) == r.pid) {
                r.t_exit = now_s();
                r.status = status;
                drain(r);
                ::tcgetattr(r.slave, &r.after);
                if (r.t_signal < 0 && r.failure.empty())
                    r.failure = "ended before the phase was reached, status " + std::to_string(status);
                continue;
            }
            if (r.t_signal >= 0) {
                if (t - r.t_signal > 10) {
                    r.failure = "still running 10 s after " + std::string(ending_name(r.how));
                    ::kill(r.pid, SIGKILL);
                }
                continue;
            }
            if (r.t_zero < 0) {
                if (file_size(r.clock_file) >= 0)
                    r.t_zero = t;
                else if (t - started > 60) {
                    r.failure = "its clock never started";
                    ::kill(r.pid, SIGKILL);
                }
                continue;
            }
            if (ready(r, t)) {
                r.signal_clock = r.clock(t);
                r.t_signal = now_s();
                if (!send(r)) {
                    r.failure = "could not send " + std::string(ending_name(r.how));
                    ::kill(r.pid, SIGKILL);
                }
            } else if (r.clock(t) > p.to + LATE_LIMIT) {
                r.failure = "the phase was never reached";
                ::kill(r.pid, SIGKILL);
            }
        }
        if (!busy) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

bool send_signal(run& r)
{
    if (r.how == ending::ctrl_c) return ::write(r.master, "\x03", 1) == 1;
    return ::kill(r.pid, SIGTERM) == 0;
}

std::vector<std::string> run_args(const phase& p, const char* keys, const std::vector<std::string>& extra)
{
    std::vector<std::string> args = extra;
    args.insert(args.end(), {"--seed", "1", "--keys", keys, "--data", VELMARIK_TEST_DATA_DIR});
    if (*p.start) args.push_back(p.start);
    return args;
}

// What every ending must leave: the status, the time it took, the terminal,
// what the screen showed, and no sanitizer report. False when the run did
// not get as far as its ending.
bool check_common(const run& r, const phase& p, int expected_status)
{
    SCOPED_TRACE(r.label);
    EXPECT_EQ(r.failure, "") << r.err();
    if (!r.failure.empty()) return false;
    std::printf("%s: sent at %.2f s of its clock, gone %.3f s later\n", r.label.c_str(), r.signal_clock,
                r.t_exit - r.t_signal);
    EXPECT_TRUE(WIFEXITED(r.status)) << "status " << r.status;
    EXPECT_EQ(WEXITSTATUS(r.status), expected_status) << r.err();
    EXPECT_LE(r.t_exit - r.t_signal, PROMPT_SECONDS) << "after " << ending_name(r.how);
    EXPECT_TRUE(same_termios(r.before, r.after)) << "the terminal's settings changed";
    // Colours only, and the terminal's own colours back at the end.
    EXPECT_EQ(without_colours(r.out).find('\x1b'), std::string::npos) << "escape sequences on the terminal";
    const size_t last_colour = r.out.rfind("\x1b[");
    if (last_colour != std::string::npos)
        EXPECT_EQ(r.out.compare(last_colour, 4, "\x1b[0m"), 0) << "the terminal left in the screen's colours";
    if (p.screen) {
        EXPECT_NE(printed(r).find(p.screen), std::string::npos) << r.out;
    } else {
        EXPECT_EQ(printed(r), "") << "the screen was in graphics mode";
    }
    const std::string log = read_file(r.dir + "/frames.txt");
    EXPECT_TRUE(log.empty() || log.back() == '\n') << "the frame log ends inside a line";
    if (p.part) {
        const last_frame f = read_last_frame(r.dir + "/frames.txt");
        EXPECT_EQ(f.part, p.part);
        EXPECT_LT(f.frame + 1, p.course) << "the part ran its whole course";
    }
    // An interruption is not an error: the program has nothing to report
    // (what else is there comes from the libraries). A lost display is, in
    // one line.
    const std::string err = r.err();
    if (r.how == ending::display_lost) {
        EXPECT_EQ(err.rfind("velmarik: ", 0), 0u) << err;
        EXPECT_NE(err.find("display"), std::string::npos) << err;
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    } else {
        EXPECT_EQ(err.find("velmarik:"), std::string::npos) << err;
    }
    expect_no_sanitizer_report(err);
    // One frame for every refresh up to the end of the run (which came
    // after the ending was sent, and its clock started before the test saw
    // it start), whatever the program was doing; and where it was: in a wait
    // the picture had stood still, else it was moving up to the end. Once
    // the program has ended, the recording ended with it.
    if (!p.after_end) {
        const std::vector<std::string> frames = recorded_frames(r.video);
        const double recorded = static_cast<double>(frames.size()) * REFRESH_SECONDS;
        EXPECT_GE(recorded, r.signal_clock) << "the picture's recording stops short of the end";
        EXPECT_LE(recorded, r.clock(r.t_exit) + 0.05);
        if (p.wait) {
            EXPECT_GE(still_seconds(frames), 0.5) << "the program was not in its wait";
        } else {
            EXPECT_LT(still_seconds(frames), 0.3) << "the program was not running";
        }
    }
    return true;
}

// --- headless ---------------------------------------------------------------

const phase& phase_named(const std::string& name)
{
    for (const phase& p : phases)
        if (name == p.name) return p;
    throw std::invalid_argument(name);
}

// Starts `call` with standard output thrown away and standard error into
// `err_path`; the child's pid.
pid_t start_quietly(const program_call& call, const std::string& err_path)
{
    const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    const int err = ::open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    const pid_t pid = start_program(call, null, err);
    ::close(null);
    ::close(err);
    return pid;
}

// Waits up to 5 s until process `pid` sleeps in a kernel function whose
// name holds one of `places`; true when it does (`wchan` is where it was).
bool blocked_in(pid_t pid, std::initializer_list<const char*> places, std::string& wchan)
{
    const auto blocked = [&] {
        for (const char* place : places)
            if (wchan.find(place) != std::string::npos) return true;
        return false;
    };
    for (int i = 0; i < 500 && !blocked(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::ifstream in("/proc/" + std::to_string(pid) + "/wchan");
        std::getline(in, wchan);
    }
    return blocked();
}

// Ctrl+C and SIGTERM, each in a run of its own, side by side.
void end_headless_run_in(const phase& p)
{
    scratch_folder tmp("faults");
    ASSERT_FALSE(tmp.path.empty());
    std::vector<run> storage(2);
    std::vector<run*> runs;
    for (size_t i = 0; i < storage.size(); ++i) {
        run& r = storage[i];
        r.how = i == 0 ? ending::ctrl_c : ending::sigterm;
        r.label = std::string(p.name) + ", headless, " + ending_name(r.how);
        r.dir = tmp.path + "/" + std::to_string(i);
        std::filesystem::create_directory(r.dir);
        r.clock_file = r.dir + "/sound.wav";
        r.video = r.dir + "/video.y4m";
        r.sound = r.clock_file;
        r.sound_start = WAV_HEADER;
        ASSERT_TRUE(start(r,
                          run_args(p, p.keys,
                                   {"--headless", "--clock", "real", "--record-audio", r.clock_file, "--record-video",
                                    r.video, "--record-size", VIDEO_SIZE, "--frame-log", r.dir + "/frames.txt"}),
                          {}))
            << std::strerror(errno);
        runs.push_back(&r);
    }

    watch(
        runs, p, [&p](run& r, double t) { return seen_in_phase(r, p, t); }, send_signal);

    for (const run& r : storage) {
        if (!check_common(r, p, INTERRUPTED)) continue;
        SCOPED_TRACE(r.label);
        const wav_check wav = check_wav(r.clock_file);
        EXPECT_EQ(wav.problem, "");
        // The sound of the whole run, as long as its picture.
        EXPECT_GE(wav.seconds, r.signal_clock) << "the sound's recording stops short of the end";
        // Within the phase, as late as the run came to it.
        EXPECT_LE(wav.seconds, p.to + r.late);
        EXPECT_NEAR(static_cast<double>(recorded_frames(r.video).size()) * REFRESH_SECONDS, wav.seconds,
                    REFRESH_SECONDS);
        // The music plays from 16.1 s: it was sounding up to the end.
        if (p.from > MUSIC_FROM) {
            EXPECT_TRUE(wav.sound_at_end);
        }
    }
}

TEST(HeadlessFaults, Greeting) { end_headless_run_in(phase_named("greeting")); }
TEST(HeadlessFaults, SetupScreen) { end_headless_run_in(phase_named("setup_screen")); }
TEST(HeadlessFaults, Fade) { end_headless_run_in(phase_named("fade")); }
TEST(HeadlessFaults, SlideWait) { end_headless_run_in(phase_named("slide_wait")); }
TEST(HeadlessFaults, TimedPart) { end_headless_run_in(phase_named("timed_part")); }
TEST(HeadlessFaults, Credits) { end_headless_run_in(phase_named("credits")); }
TEST(HeadlessFaults, LastCard) { end_headless_run_in(phase_named("last_card")); }

// The terminal closes (its master side goes, as when a terminal window is
// closed) while the program sleeps through the greeting: the kernel hangs
// it up with SIGHUP, and the run ends as interrupted, its recording whole.
TEST(HeadlessFaults, TerminalClosed)
{
    scratch_folder tmp("faults");
    run r;
    r.dir = tmp.path;
    r.clock_file = r.dir + "/sound.wav";
    ASSERT_TRUE(start(r,
                      run_args(phase_named("greeting"), SETUP_KEYS,
                               {"--headless", "--clock", "real", "--record-audio", r.clock_file}),
                      {}))
        << std::strerror(errno);
    for (int i = 0; i < 1000 && file_size(r.clock_file) < 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    std::this_thread::sleep_for(std::chrono::seconds(2));
    ::close(r.master);
    r.master = -1;
    const double closed = now_s();
    ::waitpid(r.pid, &r.status, 0);
    r.t_exit = now_s();
    EXPECT_LE(r.t_exit - closed, PROMPT_SECONDS);
    EXPECT_TRUE(WIFEXITED(r.status)) << "status " << r.status;
    EXPECT_EQ(WEXITSTATUS(r.status), INTERRUPTED) << r.err();
    const wav_check wav = check_wav(r.clock_file);
    EXPECT_EQ(wav.problem, "");
    EXPECT_GE(wav.seconds, 2.0) << "the recording stops short of the end";
    EXPECT_EQ(r.err().find("velmarik:"), std::string::npos) << r.err();
    expect_no_sanitizer_report(r.err());
}

// Under nohup the hang-up is the caller's to ignore, and stays ignored: the
// run goes on through it, and SIGTERM still ends it.
TEST(HeadlessFaults, HangupIgnoredUnderNohup)
{
    if (!program_installed("nohup")) GTEST_SKIP() << "nohup is not installed";
    scratch_folder tmp("faults");
    program_call call;
    call.program = "nohup";
    call.args = {VELMARIK_BINARY, "--headless", "--seed", "1", "--keys", SETUP_KEYS, "--data", VELMARIK_TEST_DATA_DIR};
    const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    const pid_t pid = start_program(call, null, null);
    ::close(null);
    ASSERT_GT(pid, 0);
    // Once nohup has become velmarik, it has SIGHUP ignored from its start.
    const auto running = [pid] {
        std::ifstream in("/proc/" + std::to_string(pid) + "/cmdline");
        std::string first;
        std::getline(in, first, '\0');
        return first == VELMARIK_BINARY;
    };
    for (int i = 0; i < 500 && !running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(running());
    ::kill(pid, SIGHUP);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    int raw = 0;
    EXPECT_EQ(::waitpid(pid, &raw, WNOHANG), 0) << "ended by SIGHUP, status " << exit_status(raw);
    ::kill(pid, SIGTERM);
    ::waitpid(pid, &raw, 0);
    EXPECT_EQ(exit_status(raw), INTERRUPTED);
}

// Each signal that interrupts a run, while the program is still opening an
// output: a FIFO's open waits until a reader comes, and none does. The
// signals are caught from before the outputs open, so the open breaks off
// and the run ends as interrupted, without a word.
TEST(HeadlessFaults, BlockedInAnOpen)
{
    const struct {
        const char* option;
        int signal;
    } cases[] = {{"--record-video", SIGTERM}, {"--record-audio", SIGINT}, {"--frame-log", SIGHUP}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.option) + ", signal " + std::to_string(c.signal));
        scratch_folder tmp("faults");
        const std::string fifo = tmp.path + "/output";
        ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
        const std::string err_path = tmp / "stderr";
        program_call call;
        call.args = {"--headless", c.option, fifo, "--data", VELMARIK_TEST_DATA_DIR};
        const pid_t pid = start_quietly(call, err_path);
        ASSERT_GT(pid, 0);
        std::string wchan;
        EXPECT_TRUE(blocked_in(pid, {"wait_for_partner", "fifo_open"}, wchan)) << wchan;
        ::kill(pid, c.signal);
        const double sent = now_s();
        int raw = 0;
        ::waitpid(pid, &raw, 0);
        EXPECT_LE(now_s() - sent, PROMPT_SECONDS);
        EXPECT_TRUE(WIFEXITED(raw)) << "killed by signal " << WTERMSIG(raw);
        EXPECT_EQ(exit_status(raw), INTERRUPTED);
        EXPECT_EQ(read_file(err_path), "");
    }
}

// SIGTERM while the program is blocked writing its frame log into a pipe
// that nobody reads: the write breaks off, and the run must end as
// interrupted, not with that write's error.
TEST(HeadlessFaults, BlockedInAWrite)
{
    scratch_folder tmp("faults");
    const std::string fifo = tmp.path + "/frames";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);  // held open, never read
    ASSERT_GE(reader, 0);
    const std::string err_path = tmp / "stderr";
    program_call call;
    call.args = {"--headless",
                 "--clock",
                 "virtual",
                 "--seed",
                 "1",
                 "--keys",
                 "5:enter 6:n",
                 "--frame-log",
                 fifo,
                 "--data",
                 VELMARIK_TEST_DATA_DIR};
    const pid_t pid = start_quietly(call, err_path);
    ASSERT_GT(pid, 0);
    // The pipe holds 64 KiB, a few seconds of frame lines: the program
    // blocks within moments of the first part.
    std::string wchan;
    EXPECT_TRUE(blocked_in(pid, {"pipe_write"}, wchan)) << wchan;
    ::kill(pid, SIGTERM);
    int raw = 0;
    ::waitpid(pid, &raw, 0);
    ::close(reader);
    ASSERT_TRUE(WIFEXITED(raw));
    EXPECT_EQ(WEXITSTATUS(raw), 130);
    EXPECT_EQ(read_file(err_path), "");
}

// --- window -----------------------------------------------------------------

// The top-level window of process `pid` among the root's children, or 0.
Window window_in_tree(Display* display, pid_t pid)
{
    const Atom pid_atom = XInternAtom(display, "_NET_WM_PID", True);
    if (pid_atom == None) return 0;
    Window root = DefaultRootWindow(display);
    Window parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, root, &root, &parent, &children, &count)) return 0;
    Window found = 0;
    for (unsigned i = 0; i < count && found == 0; ++i) {
        Atom type = None;
        int format = 0;
        unsigned long items = 0;
        unsigned long left = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(display, children[i], pid_atom, 0, 1, False, XA_CARDINAL, &type, &format, &items, &left,
                               &data) == Success &&
            data) {
            if (type == XA_CARDINAL && format == 32 && items == 1 &&
                *reinterpret_cast<unsigned long*>(data) == static_cast<unsigned long>(pid))
                found = children[i];
            XFree(data);
        }
    }
    if (children) XFree(children);
    return found;
}

int ignore_x_error(Display*, XErrorEvent*) { return 0; }

// The top-level window of process `pid`, or 0.
Window window_of(Display* display, pid_t pid)
{
    // Another run's window may go while the tree is read: asking about it
    // then is no fault.
    XSync(display, False);
    const XErrorHandler before = XSetErrorHandler(ignore_x_error);
    const Window found = window_in_tree(display, pid);
    XSync(display, False);
    XSetErrorHandler(before);
    return found;
}

// What a window manager sends when the user clicks the close button.
bool request_close(Display* display, Window window)
{
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = window;
    e.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    e.xclient.data.l[1] = CurrentTime;
    const bool sent = XSendEvent(display, window, False, NoEventMask, &e) != 0;
    XFlush(display);
    return sent;
}

// Ctrl+C, SIGTERM and the close button, each in a window of its own, side
// by side; run in a child of this executable under Xvfb.
void end_window_run_in(const phase& p)
{
    if (!in_xvfb_child()) {
        if (!xvfb_installed()) GTEST_SKIP() << "Xvfb is not installed";
        const ::testing::TestInfo* me = ::testing::UnitTest::GetInstance()->current_test_info();
        expect_passing_under_xvfb(std::string(me->test_suite_name()) + "." + me->name(), 1, {}, 300);
        return;
    }

    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    scratch_folder tmp("faults");
    ASSERT_FALSE(tmp.path.empty());
    std::vector<run> storage(3);
    std::vector<run*> runs;
    for (size_t i = 0; i < storage.size(); ++i) {
        run& r = storage[i];
        r.how = static_cast<ending>(i);
        r.label = std::string(p.name) + ", window, " + ending_name(r.how);
        r.dir = tmp.path + "/" + std::to_string(i);
        std::filesystem::create_directory(r.dir);
        r.clock_file = r.dir + "/frames.txt";
        r.video = r.dir + "/video.y4m";
        r.sound = r.dir + "/device.raw";
        // The disk driver plays into a file at the device's pace. Leaks are
        // not looked for: the software OpenGL driver keeps allocations past
        // exit in libraries that suppressions cannot name.
        const char* asan = std::getenv("ASAN_OPTIONS");
        ASSERT_TRUE(
            start(r,
                  run_args(p, p.window_keys ? p.window_keys : p.keys,
                           {"--frame-log", r.clock_file, "--record-video", r.video, "--record-size", VIDEO_SIZE}),
                  {"SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILE=" + r.dir + "/device.raw",
                   "ASAN_OPTIONS=" + std::string(asan ? asan : "") + ":detect_leaks=0"}))
            << std::strerror(errno);
        runs.push_back(&r);
    }

    auto ready = [&p](run& r, double t) {
        if (p.after_end) {
            if (r.t_ready < 0 && r.out.find(PROGRAM_ENDED) != std::string::npos) r.t_ready = t;
            return r.t_ready >= 0 && t - r.t_ready >= 0.5;
        }
        return seen_in_phase(r, p, t);
    };
    auto send = [display](run& r) {
        if (r.how != ending::close_button) return send_signal(r);
        const Window w = window_of(display, r.pid);
        return w != 0 && request_close(display, w);
    };
    watch(runs, p, ready, send);
    XCloseDisplay(display);

    for (const run& r : storage) {
        // Once the program has ended, ending the window ends nothing more:
        // the run keeps its own status.
        if (!check_common(r, p, p.after_end ? 0 : INTERRUPTED)) continue;
        SCOPED_TRACE(r.label);
        const std::string device = read_file(r.dir + "/device.raw");
        EXPECT_GT(device.size(), 0u) << "no sound device was open";
        if (p.from > MUSIC_FROM && !p.after_end) {
            const size_t quarter = static_cast<size_t>(SOUND_BYTES_PER_SECOND / 4);
            EXPECT_TRUE(any_sound(device, device.size() > quarter ? device.size() - quarter : 0));
        }
    }
}

// The X server goes away, while the program sleeps through the greeting
// and while it draws a fade: the run ends as failed, in one line, with
// every recording finished up to its end. Each run has a server of its own,
// which the test ends.
TEST(WindowFaults, DisplayLost)
{
    if (!xvfb_installed()) GTEST_SKIP() << "Xvfb is not installed";
    for (const char* name : {"greeting", "fade"}) {
        const phase& p = phase_named(name);
        scratch_folder tmp("faults");
        ASSERT_FALSE(tmp.path.empty());
        std::optional<xvfb_server> server(std::in_place);
        ASSERT_EQ(server->problem(), "");
        run r;
        r.how = ending::display_lost;
        r.label = std::string(p.name) + ", window, " + ending_name(r.how);
        r.dir = tmp.path;
        r.clock_file = r.dir + "/frames.txt";
        r.video = r.dir + "/video.y4m";
        const std::string sound = r.dir + "/sound.wav";
        r.sound = sound;
        r.sound_start = WAV_HEADER;
        ASSERT_TRUE(start(r,
                          run_args(p, p.keys,
                                   {"--frame-log", r.clock_file, "--record-video", r.video, "--record-size", VIDEO_SIZE,
                                    "--record-audio", sound}),
                          {"DISPLAY=" + server->display(), "XAUTHORITY=/dev/null", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER",
                           "SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILE=" + r.dir + "/device.raw",
                           asan_options_with("detect_leaks=0")}))
            << std::strerror(errno);
        std::vector<run*> runs{&r};
        auto ready = [&p](run& r, double t) { return seen_in_phase(r, p, t); };
        watch(runs, p, ready, [&server](run&) {
            server.reset();
            return true;
        });
        if (!check_common(r, p, 1)) continue;
        SCOPED_TRACE(r.label);
        const wav_check wav = check_wav(sound);
        EXPECT_EQ(wav.problem, "");
        EXPECT_GE(wav.seconds, r.signal_clock) << "the sound's recording stops short of the end";
        EXPECT_NEAR(static_cast<double>(recorded_frames(r.video).size()) * REFRESH_SECONDS, wav.seconds,
                    REFRESH_SECONDS);
    }
}

TEST(WindowFaults, Greeting) { end_window_run_in(phase_named("greeting")); }
TEST(WindowFaults, SetupScreen) { end_window_run_in(phase_named("setup_screen")); }
TEST(WindowFaults, Fade) { end_window_run_in(phase_named("fade")); }
TEST(WindowFaults, SlideWait) { end_window_run_in(phase_named("slide_wait")); }
TEST(WindowFaults, TimedPart) { end_window_run_in(phase_named("timed_part")); }
TEST(WindowFaults, Credits) { end_window_run_in(phase_named("credits")); }
TEST(WindowFaults, LastCard) { end_window_run_in(phase_named("last_card")); }
TEST(WindowFaults, EndScreen) { end_window_run_in(phase_named("end_screen")); }

}  // namespace
