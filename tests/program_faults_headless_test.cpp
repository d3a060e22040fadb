// Ending a headless run from outside, in every phase: Ctrl+C typed on its
// terminal and SIGTERM; and the terminal closing, a hang-up under nohup, a
// signal while an output is still opening or a write blocked. The runs
// record their sound as well as their picture.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <thread>
#include <vector>

#include "support/fault_runs.h"
#include "support/files.h"
#include "support/headless_run.h"
#include "support/program_run.h"
#include "support/scratch_folder.h"
#include "support/wav.h"

namespace {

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
        r.sound_start = WAV_HEADER_BYTES;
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
    ASSERT_TRUE(start(r, headless_run({"--record-audio", r.clock_file}, {.keys = SETUP_KEYS, .clock = "real"}), {}))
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
    call.args = headless_run({}, {.keys = SETUP_KEYS, .clock = "real"});
    call.args.insert(call.args.begin(), VELMARIK_BINARY);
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

// Every output into a pipe whose reader has stopped, a signal while the
// program waits for it: the write gives way within the grace, and the run
// ends as interrupted with one line naming what is incomplete, as for a
// stalled ffmpeg. The run is on the virtual clock: it fills the pipe at
// once, then waits. (The promise is half a second; a hang is what this
// catches.)
TEST(HeadlessFaults, AStalledReaderGivesWayToTheInterrupt)
{
    static constexpr const char* TOOK_NOTHING = "its reader did not take the rest";
    const struct {
        const char* option;
        const char* name;
        const char* what;
        stalled_output output;
        const char* how = TOOK_NOTHING;
    } cases[] = {
        {"--frame-log", "frames.txt", "the frame log", {.signal = SIGTERM}},
        {"--text-log", "screens.txt", "the text log", {.fill = true, .signal = SIGINT}},
        {"--record-audio", "sound.wav", "the sound file", {.signal = SIGHUP}},
        {"--record-video", "video.y4m", "the video file", {.signal = SIGTERM}},
        {"--snapshot", "end.png", "the picture", {.fill = true, .signal = SIGINT}},
        {"--snapshot",
         "nobody.png",
         "the picture",
         {.reader = false, .signal = SIGINT},
         "nothing opened it for reading"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.option) + " " + c.name);
        scratch_folder tmp("faults");
        stalled_output output = c.output;
        output.fifo = tmp / c.name;
        const bool snapshot = std::string(c.option) == "--snapshot";
        program_call call;
        call.args = headless_run({c.option, snapshot ? "end:" + output.fifo : output.fifo});
        const stalled_end end = end_with_stalled_output(call, output);
        EXPECT_EQ(end.status, INTERRUPTED);
        EXPECT_EQ(end.err, "velmarik: " + std::string(c.what) + " '" + output.fifo + "' is incomplete: " + c.how +
                               " within 250 ms of the interrupt\n");
    }
}

}  // namespace
