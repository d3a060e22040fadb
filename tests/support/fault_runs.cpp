#include "support/fault_runs.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "support/files.h"
#include "support/program_run.h"
#include "support/wav.h"

namespace {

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

}  // namespace

double now_s() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

long file_size(const std::string& path)
{
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    return ec ? -1 : static_cast<long>(size);
}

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
    const wav_file w = parse_wav(b);
    if (b.size() < WAV_HEADER_BYTES) {
        c.problem = w.problem;
        return c;
    }
    const size_t data = w.data_bytes;
    if (!w.problem.empty())
        c.problem = w.problem;
    else if (w.rate != 48000)
        c.problem = "not 48000 Hz 16-bit stereo PCM";
    else if (w.riff_size != b.size() - 8 || w.data_size != data)
        c.problem = "header sizes " + std::to_string(w.riff_size) + "/" + std::to_string(w.data_size) + " for " +
                    std::to_string(b.size()) + " bytes";
    else if (data % 4 != 0)
        c.problem = "data is not whole frames";
    c.seconds = data / SOUND_BYTES_PER_SECOND;
    const size_t quarter = static_cast<size_t>(SOUND_BYTES_PER_SECOND / 4);
    c.sound_at_end = any_sound(b, data > quarter ? b.size() - quarter : WAV_HEADER_BYTES);
    return c;
}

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

namespace {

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

}  // namespace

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

run::~run()
{
    if (pid > 0 && t_exit < 0) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
    }
    if (master >= 0) ::close(master);
    if (slave >= 0) ::close(slave);
}

std::string run::err() const { return read_file(dir + "/stderr.txt"); }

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

namespace {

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

}  // namespace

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
                // Timed once the file is seen, not at the look's start: the
                // run may have started its clock and made the file in
                // between, and a zero before its own would put the signal
                // later on its clock than it came.
                if (file_size(r.clock_file) >= 0)
                    r.t_zero = now_s();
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
    if (last_colour != std::string::npos) {
        EXPECT_EQ(r.out.compare(last_colour, 4, "\x1b[0m"), 0) << "the terminal left in the screen's colours";
    }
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

const phase& phase_named(const std::string& name)
{
    for (const phase& p : phases)
        if (name == p.name) return p;
    throw std::invalid_argument(name);
}

stalled_end end_with_stalled_output(const program_call& call, const stalled_output& output)
{
    stalled_end end;
    if (::mkfifo(output.fifo.c_str(), 0600) != 0) {
        ADD_FAILURE() << "mkfifo: " << std::strerror(errno);
        return end;
    }
    const int reader = output.reader ? ::open(output.fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC) : -1;
    if (output.fill) {
        const int filler = ::open(output.fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        const std::string block(4096, 'x');
        while (::write(filler, block.data(), block.size()) > 0) {}
        ::close(filler);
    }
    const std::string err_path = output.fifo + ".err";
    const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    const int err = ::open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    const pid_t pid = start_program(call, null, err);
    ::close(null);
    ::close(err);
    if (pid <= 0) {
        ADD_FAILURE() << "cannot start the program";
        return end;
    }
    // The pipe holds 64 KiB: once it is as good as full, the run waits.
    const double started = now_s();
    for (int queued = 0; reader >= 0 && queued < 60000 && now_s() - started < 30;) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ::ioctl(reader, FIONREAD, &queued);
    }
    std::this_thread::sleep_for(std::chrono::seconds(1));
    ::kill(pid, output.signal);
    const double sent = now_s();
    int raw = 0;
    while (::waitpid(pid, &raw, WNOHANG) != pid) {
        if (now_s() - sent > 10) {
            ::kill(-pid, SIGKILL);
            ::waitpid(pid, &raw, 0);
            raw = -1;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (raw != -1) {
        end.seconds = now_s() - sent;
        end.status = exit_status(raw);
    }
    if (reader >= 0) ::close(reader);
    end.err = read_file(err_path);
    return end;
}
