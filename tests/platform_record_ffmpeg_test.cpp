// --record through ffmpeg: lossless MKV and MP4 with every frame and the
// run's sound, a file that plays after ffmpeg is killed, a file it cannot
// make, ffmpeg's words quoted, no descriptor of ours for it, and no ffmpeg
// at all.
#include <gtest/gtest.h>
#include <sys/types.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/pc/config.h"
#include "platform/record/ffmpeg_encoder.h"
#include "platform/record/picture_resize.h"
#include "support/display_refresh.h"
#include "support/files.h"
#include "support/headless_run.h"
#include "support/png_pixels.h"
#include "support/program_run.h"
#include "support/recorded_program.h"
#include "support/scratch_folder.h"
#include "support/test_machine.h"
#include "support/text_lines.h"
#include "support/wav.h"

namespace fs = std::filesystem;

namespace {

bool have_ffmpeg() { return program_installed("ffmpeg") && program_installed("ffprobe"); }

// What a tool wrote on its standard output.
std::string output_of(const std::string& tool, const std::vector<std::string>& args)
{
    program_call call;
    call.program = tool;
    call.args = args;
    return run_program(call).out;
}

TEST(Ffmpeg, MkvIsLosslessAndAsLongAsTheRun)
{
    if (!have_ffmpeg()) GTEST_SKIP() << "ffmpeg is not installed";
    const scratch_folder scratch("record");
    const std::string& dir = scratch.path;
    platform_config config = test_machine_config();
    // A name that ffmpeg would take for an option and a protocol, were it
    // not handed over as a plain file name.
    config.record = "-pipe:1.mkv";
    config.record_audio = dir + "/a.wav";
    config.record_width = 160;
    config.record_height = 100;
    config.snapshots = {{static_cast<double>(refresh_start_ns(50)) / 1e9, dir + "/s50.png"}};
    const fs::path before = fs::current_path();
    fs::current_path(dir);
    const run_result r = run_captured(config, two_seconds);
    fs::current_path(before);
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string file = "file:" + dir + "/" + config.record;
    const std::string frames = output_of("ffprobe", {"-v", "error", "-count_frames", "-select_streams", "v:0",
                                                     "-show_entries", "stream=nb_read_frames", "-of", "csv=p=0", file});
    EXPECT_EQ(std::stoll(frames), refreshes_until(end_ns));
    // The sound is the WAV recording's, sample for sample.
    const std::string sound = output_of("ffmpeg", {"-v", "error", "-i", file, "-map", "0:a", "-f", "s16le", "-"});
    EXPECT_TRUE(sound == read_file(config.record_audio).substr(WAV_HEADER_BYTES));
    EXPECT_EQ(static_cast<int64_t>(sound.size() / 4), samples_until(end_ns));
    // Frame 50 is the snapshot of its time, scaled, in exact colours.
    const std::string rgb = output_of("ffmpeg", {"-v", "error", "-i", file, "-map", "0:v", "-vf", "select=eq(n\\,50)",
                                                 "-frames:v", "1", "-f", "rawvideo", "-pix_fmt", "rgb24", "-"});
    int w = 0, h = 0;
    const std::vector<uint32_t> shot = read_png(dir + "/s50.png", w, h);
    std::vector<uint32_t> scaled(160 * 100);
    resize_xrgb(shot.data(), w, h, scaled.data(), 160, 100);
    ASSERT_EQ(rgb.size(), scaled.size() * 3);
    size_t differing = 0;
    for (size_t i = 0; i < scaled.size(); ++i) {
        const uint32_t p = static_cast<uint32_t>(static_cast<uint8_t>(rgb[3 * i])) << 16 |
                           static_cast<uint32_t>(static_cast<uint8_t>(rgb[3 * i + 1])) << 8 |
                           static_cast<uint8_t>(rgb[3 * i + 2]);
        differing += p != scaled[i];
    }
    EXPECT_EQ(differing, 0u);
}

TEST(Ffmpeg, Mp4HasEveryFrame)
{
    if (!have_ffmpeg()) GTEST_SKIP() << "ffmpeg is not installed";
    const scratch_folder scratch("record");
    const std::string& dir = scratch.path;
    platform_config config = test_machine_config();
    config.record = dir + "/v.MP4";
    config.record_width = 160;
    config.record_height = 100;
    const run_result r = run_captured(config, two_seconds);
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string info =
        output_of("ffprobe", {"-v", "error", "-count_frames", "-show_entries", "stream=codec_name,nb_read_frames",
                              "-of", "csv=p=0", config.record});
    EXPECT_EQ(info.rfind("h264," + std::to_string(refreshes_until(end_ns)) + "\naac,", 0), 0u) << info;
}

// The process this one started under `name`, or -1.
pid_t child_named(const std::string& name)
{
    for (const auto& e : fs::directory_iterator("/proc")) {
        const std::string pid = e.path().filename().string();
        if (pid.find_first_not_of("0123456789") != std::string::npos) continue;
        // "PID (NAME) STATE PPID ...", NAME in parentheses that may hold any character.
        const std::string stat = read_file(e.path() / "stat");
        const size_t open = stat.find('(');
        const size_t close = stat.rfind(')');
        if (open == std::string::npos || close == std::string::npos) continue;
        std::istringstream rest(stat.substr(close + 1));
        char state = 0;
        pid_t parent = 0;
        rest >> state >> parent;
        if (parent == ::getpid() && stat.substr(open + 1, close - open - 1) == name)
            return static_cast<pid_t>(std::stol(pid));
    }
    return -1;
}

// Whether every thread of `pid` sleeps, one of them at least reading a
// pipe: it has taken all it will take and waits for more. (ffmpeg reads the
// input whose stream lags; x264 holding frames back, that is the video,
// while the sound may wait in its pipe.)
bool waiting_on_a_pipe(pid_t pid)
{
    int reading = 0;
    std::error_code error;
    for (const auto& t : fs::directory_iterator("/proc/" + std::to_string(pid) + "/task", error)) {
        const std::string stat = read_file(t.path() / "stat");
        const size_t close = stat.rfind(')');
        if (close == std::string::npos || stat.compare(close, 3, ") S") != 0) return false;
        // pipe_read, or anon_pipe_read in newer kernels.
        reading += read_file(t.path() / "wchan").find("pipe_read") != std::string::npos;
    }
    return reading > 0;
}

// Waits until ffmpeg has taken all it will; false after a minute.
bool ffmpeg_has_taken_all(pid_t pid)
{
    for (int i = 0; i < 3000; ++i) {
        // Thrice in a row, so that no thread was only passing through.
        int seen = 0;
        while (seen < 3 && waiting_on_a_pipe(pid)) {
            ++seen;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        if (seen == 3) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

struct killed_encoder_case {
    const char* file;
    int64_t kept_frames;  // at least, of the 420 given
};

void PrintTo(const killed_encoder_case& c, std::ostream* os) { *os << c.file; }

class KilledEncoder : public ::testing::TestWithParam<killed_encoder_case> {};

// ffmpeg killed (with the program, or by a power cut) after six seconds of
// input leaves a file that plays: all but about its last second, with what
// the encoder still holds back (x264 looks ahead some 40 frames) inside it.
TEST_P(KilledEncoder, LeavesAFileThatPlaysToAboutItsLastSecond)
{
    if (!have_ffmpeg()) GTEST_SKIP() << "ffmpeg is not installed";
    const killed_encoder_case& c = GetParam();
    const scratch_folder scratch("record");
    const std::string path = scratch / c.file;
    // Pipes to a killed ffmpeg break: an error to see, not a signal to die of.
    struct sigaction ignore {};
    struct sigaction previous {};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGPIPE, &ignore, &previous);
    ffmpeg_encoder encoder;
    std::string error;
    ASSERT_TRUE(encoder.start(path, 16, 16, error)) << error;
    const pid_t ffmpeg = child_named("ffmpeg");
    ASSERT_GT(ffmpeg, 0);
    // Six seconds of a picture that changes at every refresh, each frame
    // with its sound.
    const int64_t frames = 420;
    std::vector<uint8_t> rgb(16 * 16 * 3);
    std::vector<int16_t> sound;
    for (int64_t k = 0; k < frames; ++k) {
        for (size_t i = 0; i < rgb.size(); ++i) rgb[i] = static_cast<uint8_t>(i * 7 + k * 3);
        ASSERT_TRUE(encoder.write_video(rgb.data(), error)) << error;
        const int64_t n = samples_until(refresh_start_ns(k + 1)) - samples_until(refresh_start_ns(k));
        sound.assign(static_cast<size_t>(2 * n), static_cast<int16_t>(k * 50));
        ASSERT_TRUE(encoder.write_audio(sound.data(), static_cast<int>(n), error)) << error;
    }
    // What the pipes did not take waits with us: each call hands on what
    // they take now, and ffmpeg empties them in between, up to 64 KiB each
    // time; forty times empties a backlog of more than all the input.
    for (int i = 0; i < 40; ++i) {
        ASSERT_TRUE(encoder.write_audio(sound.data(), 0, error)) << error;
        ASSERT_TRUE(ffmpeg_has_taken_all(ffmpeg)) << "ffmpeg still busy after a minute";
    }
    ::kill(ffmpeg, SIGKILL);
    EXPECT_FALSE(encoder.finish(error));
    EXPECT_NE(error.find("signal 9"), std::string::npos) << error;
    sigaction(SIGPIPE, &previous, nullptr);
    const std::string info =
        output_of("ffprobe", {"-v", "quiet", "-count_frames", "-show_entries", "stream=codec_type,nb_read_frames",
                              "-of", "csv=p=0", "file:" + path});
    std::istringstream lines(info);
    int64_t video = 0, audio = 0;
    for (std::string line; std::getline(lines, line);) {
        const size_t comma = line.find(',');
        if (comma == std::string::npos) continue;
        const int64_t n = std::stoll(line.substr(comma + 1));
        (line.compare(0, comma, "video") == 0 ? video : audio) = n;
    }
    EXPECT_GE(video, c.kept_frames) << info;
    EXPECT_GT(audio, 0) << info;
}

INSTANTIATE_TEST_SUITE_P(Formats, KilledEncoder,
                         ::testing::Values(killed_encoder_case{"v.mkv", 420 - 70},
                                           killed_encoder_case{"v.mp4", 420 - 90}),
                         [](const ::testing::TestParamInfo<killed_encoder_case>& info) {
                             return std::string(info.param.file).substr(2);
                         });

// A file ffmpeg cannot make is one line and status 1: a missing folder or a
// file in its place is found before ffmpeg starts and told as for the other
// outputs, a full disk in ffmpeg's own first words or the signal that
// ended it; nothing else of ffmpeg's reaches the terminal.
TEST(Ffmpeg, AFileItCannotMakeIsOneLineAndStatus1)
{
    if (!have_ffmpeg()) GTEST_SKIP() << "ffmpeg is not installed";
    const struct {
        const char* file;
        long size_limit;
        const char* line;  // how the line begins
        const char* cause;
    } cases[] = {
        {"nowhere/v.mkv", 0, "velmarik: cannot create 'nowhere/v.mkv': ", "No such file or directory"},
        {"a-file/v.mp4", 0, "velmarik: cannot create 'a-file/v.mp4': ", "Not a directory"},
        // A file-size limit kills ffmpeg as it would under the shell.
        {"full.mkv", 100000, "velmarik: ffmpeg could not make 'full.mkv': ", "signal 25 (File size limit exceeded)"},
        {"full.mp4", 100000, "velmarik: ffmpeg could not make 'full.mp4': ", "signal 25 (File size limit exceeded)"},
    };
    for (const auto& c : cases) {
        const scratch_folder scratch("record");
        write_file(scratch / "a-file", "");
        const std::vector<std::string> args = headless_run({"--record", c.file, "--record-size", "32x20"});
        program_call call;
        call.args = args;
        call.dir = scratch.path;
        call.file_size_limit = c.size_limit;
        const program_result run = run_program(call);
        const std::string& err = run.err;
        EXPECT_EQ(run.status, 1) << c.file;
        EXPECT_EQ(line_count(err), 1u) << err;
        EXPECT_EQ(err.rfind(c.line, 0), 0u) << err;
        EXPECT_NE(err.find(c.cause), std::string::npos) << err;
        if (c.size_limit > 0) continue;
        // Found before anything was made.
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(scratch.path)) names.push_back(e.path().filename().string());
        EXPECT_EQ(names, std::vector<std::string>{"a-file"}) << c.file;
    }
}

// A stand-in for ffmpeg: a shell script of `body` named ffmpeg in `dir`;
// the PATH entry of the environment that runs it instead of any other.
std::string fake_ffmpeg(const std::string& dir, const std::string& body)
{
    fs::create_directories(dir);
    write_file(dir + "/ffmpeg", "#!/bin/sh\n" + body + "\n");
    fs::permissions(dir + "/ffmpeg", fs::perms::owner_all);
    const char* path = std::getenv("PATH");
    return "PATH=" + dir + ":" + (path ? path : "/usr/bin:/bin");
}

// ffmpeg's words come from outside: its first line is passed on as it is
// where it all prints, else quoted as a name is; a line that names the file
// is whole, even when the name holds a newline.
TEST(Ffmpeg, ItsFirstLineIsQuotedWhereItDoesNotPrint)
{
    const struct {
        const char* says;
        const char* file;
        const char* line;
    } cases[] = {
        {R"(printf '\033[31mboom\033[0m\nmore\n' >&2)", "r.mkv",
         "velmarik: ffmpeg could not make 'r.mkv': ''$'\\033''[31mboom'$'\\033''[0m'\n"},
        {R"(for a; do last=$a; done; printf '%s: No space left on device\nError opening output files\n' "$last" >&2)",
         "x\ny.mkv",
         "velmarik: ffmpeg could not make 'x'$'\\n''y.mkv': 'file:x'$'\\n''y.mkv: No space left on device'\n"},
        {"echo 'Conversion failed!' >&2", "r.mkv", "velmarik: ffmpeg could not make 'r.mkv': Conversion failed!\n"},
    };
    for (const auto& c : cases) {
        const scratch_folder scratch("record");
        program_call call;
        call.args = headless_run({"--record", c.file, "--record-size", "32x20"});
        call.dir = scratch.path;
        call.env = {fake_ffmpeg(scratch / "bin", std::string(c.says) + "; exit 1")};
        const program_result run = run_program(call);
        EXPECT_EQ(run.status, 1) << c.says;
        EXPECT_EQ(run.err, c.line);
    }
}

// Every descriptor the program opens is closed on exec: ffmpeg (a stand-in
// that lists its own) has its standard descriptors and its two pipes, and
// none of the run's files.
TEST(Ffmpeg, GetsNoDescriptorButItsOwn)
{
    const scratch_folder scratch("record");
    program_call call;
    call.args =
        headless_run({"--frame-log", "f.txt", "--text-log", "t.txt", "--record-audio", "a.wav", "--record-video",
                      "v.y4m", "--snapshot", "0:s.png", "--record", "r.mkv", "--record-size", "32x20"});
    call.dir = scratch.path;
    call.env = {fake_ffmpeg(scratch / "bin", "exec ls -l /proc/self/fd >\"$FDS\""), "FDS=" + (scratch / "fds.txt")};
    run_program(call);
    const std::string listing = read_file(scratch / "fds.txt");
    ASSERT_NE(listing, "") << "the stand-in never ran";
    std::istringstream lines(listing);
    std::vector<int> fds;
    for (std::string line; std::getline(lines, line);) {
        const size_t arrow = line.find(" -> ");
        if (arrow == std::string::npos) continue;
        const std::string target = line.substr(arrow + 4);
        // ls's own look at the folder.
        if (target.rfind("/proc/", 0) == 0) continue;
        const size_t name = line.rfind(' ', arrow - 1) + 1;
        fds.push_back(std::stoi(line.substr(name, arrow - name)));
    }
    EXPECT_EQ(fds, (std::vector<int>{0, 1, 2, 3, 4})) << listing;
}

TEST(Ffmpeg, WithoutFfmpegOneLineAndNoFiles)
{
    const scratch_folder scratch("record");
    const std::string& dir = scratch.path;
    const std::string saved = std::getenv("PATH") ? std::getenv("PATH") : "";
    ::setenv("PATH", dir.c_str(), 1);
    platform_config config = test_machine_config();
    config.record = dir + "/v.mkv";
    config.record_video = dir + "/v.y4m";
    config.record_audio = dir + "/a.wav";
    const run_result r = run_captured(config, [](int, char**) { return 0; });
    ::setenv("PATH", saved.c_str(), 1);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(line_count(r.err), 1u) << r.err;
    EXPECT_NE(r.err.find("ffmpeg"), std::string::npos) << r.err;
    EXPECT_TRUE(fs::is_empty(dir));
}

}  // namespace
