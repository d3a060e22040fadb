// A looping run: twenty passes on the virtual clock, with music, answered Y
// and stopped with Esc after the credits of the twentieth. The statistics
// must count past 16 bits correctly, and resident memory must stay where it
// was once it had settled.
//
// The run's frame log is read through a FIFO as it plays: it gives each
// pass's frames, and a point in every pass at which to look at the process's
// memory. The run blocks on the FIFO while the test looks, so every sample is
// taken at the same point of its pass.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "parts/timed_part.h"
#include "platform/pc/clock.h"
#include "support/files.h"
#include "support/headless_run.h"
#include "support/program_run.h"
#include "support/scratch_folder.h"
#include "support/statistics.h"
#include "support/wav.h"

namespace {

constexpr int PASSES = 20;
// The setup screen: the spacebar three times (Sound Blaster, normal
// quality), Enter; the loop question is answered at 6 s.
constexpr const char* MUSIC_KEYS = "5:space 5.1:space 5.2:space 5.3:enter";
constexpr double ANSWER_AT = 6.0;
// The Esc comes this long before the twentieth pass is due to end: within
// its last cards, after the credits (picture 22 and the advertisement card
// take 8.8 s), with room for passes a few frames longer than the first.
constexpr double ESC_BEFORE_END = 4.0;
constexpr double LAST_CARDS = 8.8;
// Where in each pass the memory is looked at: late in the credits, after
// every picture and module of the pass but the last two cards. The run
// blocks some 1900 frames further on, once the FIFO and its own buffer are
// full, still inside the credits (about 7000 frames).
constexpr const char* SAMPLE_PART = "credits";
constexpr int SAMPLE_FRAME = 4000;
// Resident memory settles over the first passes (on one machine it grew
// until the third), so growth is measured from the fifth pass on, where only
// a leak makes it. From there to the twentieth it may grow by this many
// bytes, 8 pages of 4 KiB; measured here it does not grow at all (also under
// AddressSanitizer with its quarantine off), and one leaked frame buffer a
// pass would add 15 x 64000 bytes.
constexpr int SETTLED_PASS = 5;
constexpr long GROWTH_NOISE_BYTES = 8 * 4096;

// Starts velmarik with `args`, its output into `out` and `err`. Under
// AddressSanitizer the quarantine of freed blocks is off: it would hold them
// back from reuse, and resident memory would grow by what each pass frees.
pid_t spawn_velmarik(const std::vector<std::string>& args, const std::string& out, const std::string& err)
{
    program_call call;
    call.args = args;
    call.env = {asan_options_with("quarantine_size_mb=0:thread_local_quarantine_size_kb=0")};
    const int out_fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    const int err_fd = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    const pid_t pid = out_fd >= 0 && err_fd >= 0 ? start_program(call, out_fd, err_fd) : -1;
    ::close(out_fd);
    ::close(err_fd);
    return pid;
}

// Resident pages of `pid`, once it has stopped running (blocked on the
// FIFO): its CPU time no longer moves.
long resident_pages_when_blocked(pid_t pid)
{
    const std::string stat_path = "/proc/" + std::to_string(pid) + "/stat";
    std::string last;
    for (int i = 0; i < 500; ++i) {
        const std::string stat = read_file(stat_path);
        const size_t close = stat.rfind(')');
        if (close == std::string::npos) return -1;
        std::istringstream fields(stat.substr(close + 2));
        std::string state;
        std::string skip;
        fields >> state;
        for (int f = 0; f < 10; ++f) fields >> skip;
        std::string utime;
        std::string stime;
        fields >> utime >> stime;
        const std::string now = state + " " + utime + " " + stime;
        if (state == "S" && now == last) break;
        last = now;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    long size = 0;
    long resident = -1;
    std::istringstream statm(read_file("/proc/" + std::to_string(pid) + "/statm"));
    statm >> size >> resident;
    return resident;
}

int wait_status(pid_t pid)
{
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid) return -1;
    return exit_status(status);
}

TEST(Soak, TwentyPassesCountPast16BitsAndKeepTheirMemory)
{
    scratch_folder tmp("soak");
    ASSERT_FALSE(tmp.path.empty());
    // One pass alone gives the pass's length (its recorded sound runs to the
    // end of the run) and its animation seconds.
    const std::vector<std::string> one =
        headless_run({"--record-audio", tmp.path + "/one.wav"}, {.keys = std::string(MUSIC_KEYS) + " 6:n"});
    const pid_t single = spawn_velmarik(one, tmp.path + "/one.out", tmp.path + "/one.err");
    ASSERT_GT(single, 0);
    ASSERT_EQ(wait_status(single), 0) << read_file(tmp.path + "/one.err");
    const statistics_report first = read_statistics(read_file(tmp.path + "/one.out"));
    ASSERT_GT(first.animation_seconds, 0);
    const double pass_seconds =
        (std::filesystem::file_size(tmp.path + "/one.wav") - WAV_HEADER_BYTES) / (48000.0 * 4) - ANSWER_AT;
    std::filesystem::remove(tmp.path + "/one.wav");
    const double esc_at = ANSWER_AT + PASSES * pass_seconds - ESC_BEFORE_END;

    const std::string fifo = tmp.path + "/frames";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // Opened first, so that the run's opening of its end does not wait.
    const int log = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(log, 0);
    char esc[64];
    std::snprintf(esc, sizeof esc, " 6:y %.3f:esc", esc_at);
    const std::vector<std::string> loop = headless_run({"--frame-log", fifo}, {.keys = std::string(MUSIC_KEYS) + esc});
    const pid_t pid = spawn_velmarik(loop, tmp.path + "/loop.out", tmp.path + "/loop.err");
    ASSERT_GT(pid, 0);

    std::vector<long> pass_frames;  // frames of each pass
    std::vector<long> resident;     // resident pages at each pass's sample point
    long lines = 0;
    long last_d_frames = 0;
    std::string partial;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(8);
    bool gave_up = false;
    for (;;) {
        pollfd p{log, POLLIN, 0};
        ::poll(&p, 1, 100);
        char buf[4096];
        const ssize_t n = ::read(log, buf, sizeof buf);
        if (n > 0) {
            partial.append(buf, static_cast<size_t>(n));
            size_t begin = 0;
            for (size_t end; (end = partial.find('\n', begin)) != std::string::npos; begin = end + 1) {
                std::istringstream line(partial.substr(begin, end - begin));
                std::string part;
                int frame = -1;
                line >> part >> frame >> last_d_frames;
                ++lines;
                if (part == "space_trip" && frame == 0) pass_frames.push_back(0);
                if (!pass_frames.empty()) ++pass_frames.back();
                if (part == SAMPLE_PART && frame == SAMPLE_FRAME) resident.push_back(resident_pages_when_blocked(pid));
            }
            partial.erase(0, begin);
        } else if (n == 0 || errno == EAGAIN) {
            // No writer (not yet, or no more): the run may have ended.
            if (n == 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
            int status = 0;
            if (::waitpid(pid, &status, WNOHANG) == pid) {
                gave_up = !WIFEXITED(status) || WEXITSTATUS(status) != 0;
                if (gave_up)
                    ADD_FAILURE() << "the run ended with status " << status << read_file(tmp.path + "/loop.err");
                break;
            }
        }
        if (pass_frames.size() > PASSES || std::chrono::steady_clock::now() > deadline) {
            ADD_FAILURE() << "the Esc did not stop the loop after " << PASSES << " passes";
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
            gave_up = true;
            break;
        }
    }
    ::close(log);
    if (gave_up) return;
    expect_no_sanitizer_report(read_file(tmp.path + "/loop.err"));

    ASSERT_EQ(pass_frames.size(), static_cast<size_t>(PASSES));
    // Every pass runs each part's whole course: only the credits, timed by
    // the clock, may run a few frames more or less.
    std::string counts;
    for (long f : pass_frames) counts += " " + std::to_string(f);
    for (long f : pass_frames) EXPECT_LE(std::labs(f - pass_frames[0]), 8) << "frames of each pass:" << counts;

    const statistics_report r = read_statistics(read_file(tmp.path + "/loop.out"));
    EXPECT_GT(lines, 65535) << "the run stayed within 16 bits";
    EXPECT_EQ(r.frames, lines);
    EXPECT_EQ(last_d_frames, lines);
    // Each pass adds the whole seconds of its parts, the same as the single
    // pass's: the few frames of difference move no part across a second.
    EXPECT_EQ(r.animation_seconds, PASSES * first.animation_seconds);
    EXPECT_EQ(r.fps, r.frames / r.animation_seconds);
    // From the answer to the end of the last pass, which came after the Esc
    // and within the last cards.
    auto ticks_at = [](double seconds) { return static_cast<uint32_t>(std::floor(seconds * BIOS_TICKS_PER_SECOND)); };
    const int32_t earliest = whole_seconds(ticks_at(esc_at) - ticks_at(ANSWER_AT));
    const int32_t latest = whole_seconds(ticks_at(esc_at + LAST_CARDS) - ticks_at(ANSWER_AT));
    EXPECT_GE(r.demo_seconds, earliest);
    EXPECT_LE(r.demo_seconds, latest);

    ASSERT_EQ(resident.size(), static_cast<size_t>(PASSES));
    std::string pages;
    for (long p : resident) pages += " " + std::to_string(p);
    const long settled = resident[SETTLED_PASS - 1];
    EXPECT_GT(settled, 0);
    EXPECT_LE((resident[PASSES - 1] - settled) * ::sysconf(_SC_PAGESIZE), GROWTH_NOISE_BYTES)
        << "resident pages at each pass:" << pages;
    std::printf("frames of each pass:%s\nresident pages at each pass:%s\n", counts.c_str(), pages.c_str());
}

}  // namespace
