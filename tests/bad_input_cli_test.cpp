// Bad command lines and a bad environment: --data naming nothing, a file or
// an empty folder; odd START numbers; options without their values, with
// malformed ones, given twice; bad key scripts; standard output closed early;
// no audio device. Each ends as a usage error (one line naming the problem,
// then the usage, status 2) or as the demo's own behaviour with one warning
// line; never with a hang or a sanitizer report.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "modplayer/modplayer.h"
#include "platform/options.h"
#include "platform/pc/c_library.h"
#include "platform/pc/clock.h"
#include "platform/pc/keyboard.h"
#include "platform/pc/sound.h"
#include "platform/platform.h"
#include "support/param_names.h"
#include "support/test_machine.h"
#include "support/xvfb.h"

namespace {

namespace fs = std::filesystem;

const char* const silent_keys = "5:enter 6:n";
const char* const music_keys = "5:space 5.5:enter 6:n";

std::string read_text(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string first_line(const std::string& text) { return text.substr(0, text.find('\n')); }

fs::path scratch_dir(const std::string& name)
{
    const fs::path dir = fs::path(::testing::TempDir()) / ("velmarik_cli_" + name + "_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

// How the program's standard output is read.
enum class reader {
    file,        // into a file
    first_line,  // a pipe whose reader leaves after the first line, like `| head -1`
    gone,        // a pipe whose reader left before the program started
};

struct program_run {
    int status = -1;  // 128 + the signal when a signal ended it
    std::string out;
    std::string err;
};

// Runs the program with `args`, standard error into a file. With
// `ignore_sigpipe` it starts with SIGPIPE ignored, as under some shells and
// services. A program still running after two minutes is killed: status -2.
program_run run_program(const std::vector<std::string>& args, reader how = reader::file, bool ignore_sigpipe = false)
{
    const fs::path dir = scratch_dir("run");
    const fs::path out_file = dir / "stdout.txt";
    const fs::path err_file = dir / "stderr.txt";
    int fds[2] = {-1, -1};
    if (how != reader::file && ::pipe(fds) != 0) return {};
    if (how == reader::gone) ::close(fds[0]);

    std::vector<std::string> argv_text = {VELMARIK_BINARY};
    argv_text.insert(argv_text.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : argv_text) argv.push_back(a.data());
    argv.push_back(nullptr);

    const pid_t pid = ::fork();
    if (pid == 0) {
        const int out = how == reader::file ? ::open(out_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644) : fds[1];
        const int err = ::open(err_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::dup2(out, 1);
        ::dup2(err, 2);
        if (how == reader::first_line) ::close(fds[0]);
        std::signal(SIGPIPE, ignore_sigpipe ? SIG_IGN : SIG_DFL);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    program_run run;
    if (how != reader::file) ::close(fds[1]);
    if (how == reader::first_line) {
        char c = 0;
        while (::read(fds[0], &c, 1) == 1) {
            run.out += c;
            if (c == '\n') break;
        }
        ::close(fds[0]);
    }
    int raw = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    while (::waitpid(pid, &raw, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &raw, 0);
            run.status = -2;
            run.err = read_text(err_file);
            fs::remove_all(dir);
            return run;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : WIFSIGNALED(raw) ? 128 + WTERMSIG(raw) : -1;
    if (how == reader::file) run.out = read_text(out_file);
    run.err = read_text(err_file);
    fs::remove_all(dir);
    return run;
}

std::vector<std::string> pass_args(const std::string& keys, const std::string& data = VELMARIK_TEST_DATA_DIR)
{
    return {"--headless", "--clock", "virtual", "--seed", "1", "--keys", keys, "--data", data};
}

// A usage error: status 2, one line naming `named`, then the usage; nothing
// on standard output.
void expect_usage_error(int status, const std::string& out, const std::string& err, const std::string& named)
{
    EXPECT_EQ(status, 2) << named;
    EXPECT_EQ(err.rfind("velmarik: ", 0), 0u) << err;
    EXPECT_NE(first_line(err).find(named), std::string::npos) << first_line(err);
    EXPECT_EQ(err.substr(err.find('\n') + 1), usage_text()) << named;
    EXPECT_EQ(out, "");
}

// --- --data ---

TEST(DataOption, NothingOrAFileIsAUsageError)
{
    const fs::path dir = scratch_dir("data");
    std::ofstream(dir / "a-file") << "not a folder\n";
    const struct {
        std::string value;
        std::string named;
    } cases[] = {
        {(dir / "nowhere").string(), "bad value for --data: '" + (dir / "nowhere").string() + "' (no such folder)"},
        {(dir / "a-file").string(), "bad value for --data: '" + (dir / "a-file").string() + "' (not a folder)"},
        {"", "bad value for --data: '' (a folder)"},
    };
    for (const auto& c : cases) {
        const program_run run = run_program(pass_args(silent_keys, c.value));
        expect_usage_error(run.status, run.out, run.err, c.named);
        EXPECT_EQ(first_line(run.err), "velmarik: " + c.named);
    }
    fs::remove_all(dir);
}

// An empty folder is a folder: the demo runs, black and silent, with one
// line for each of the 22 files.
TEST(DataOption, AnEmptyFolderRunsWithOneLinePerMissingFile)
{
    const fs::path dir = scratch_dir("empty");
    const program_run intact = run_program(pass_args(music_keys));
    const program_run run = run_program(pass_args(music_keys, dir.string()));
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, intact.out);

    std::vector<std::string> expected;
    for (int n = 1; n <= 23; ++n) {
        if (n == 8) continue;
        const std::string name = (n < 10 ? "VELMARIK.0" : "VELMARIK.") + std::to_string(n);
        const std::string path = (dir / name).string();
        expected.push_back(n == 1 || n == 6 ? "velmarik: cannot read " + path + "; going on without this music"
                                            : "velmarik: cannot open " + path + "; showing a black picture instead");
    }
    std::vector<std::string> lines;
    std::istringstream err(run.err);
    for (std::string line; std::getline(err, line);) lines.push_back(line);
    std::sort(lines.begin(), lines.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(lines, expected);
    fs::remove_all(dir);
}

// --- START ---

struct start_case {
    const char* text;
    int16_t value;       // what the 16-bit conversion reads
    const char* first;   // the first timed part of the pass
};

// A failing case names its START argument.
void PrintTo(const start_case& c, std::ostream* os) { *os << "START \"" << c.text << '"'; }

class StartNumber : public ::testing::TestWithParam<start_case> {};

const std::vector<std::string> timed_parts = {"space_trip",   "flying_carpet", "z_tunnel",
                                              "vector_balls", "vball_tarnex",  "light_cube",
                                              "wire_cube",    "wire_pyramid",  "credits"};

TEST_P(StartNumber, GatesTheTimedPartsByItsValue)
{
    const start_case& c = GetParam();
    EXPECT_EQ(demo::atoi(c.text), c.value);

    const fs::path dir = scratch_dir("start");
    std::vector<std::string> args = pass_args(silent_keys);
    args.insert(args.end(), {"--frame-log", (dir / "frames").string(), "--", c.text});
    const program_run run = run_program(args);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    std::vector<std::string> parts;
    std::istringstream frames(read_text(dir / "frames"));
    for (std::string line; std::getline(frames, line);) {
        const std::string part = line.substr(0, line.find(' '));
        if (parts.empty() || parts.back() != part) parts.push_back(part);
    }
    const auto first = std::find(timed_parts.begin(), timed_parts.end(), c.first);
    EXPECT_EQ(parts, std::vector<std::string>(first, timed_parts.end()));
    fs::remove_all(dir);
}

// 10^20 - 1 wraps to 65535 in 16 bits: -1, which runs every part like 1.
INSTANTIATE_TEST_SUITE_P(Values, StartNumber,
                         ::testing::Values(start_case{"", 0, "space_trip"}, start_case{"-5", -5, "space_trip"},
                                           start_case{"0", 0, "space_trip"}, start_case{"+3", 3, "vector_balls"},
                                           start_case{" 7", 7, "credits"}, start_case{"12abc", 12, "credits"},
                                           start_case{"99999999999999999999", -1, "space_trip"}),
                         [](const ::testing::TestParamInfo<start_case>& info) { return name_from_text(info.param.text); });

// Without "--" the odd START values reach the program just the same.
TEST(StartNumberArgument, NeedsNoDoubleDash)
{
    for (const char* text : {"", "-5", "+3", " 7", "12abc", "99999999999999999999"}) {
        command_line line;
        std::ostringstream out;
        std::ostringstream err;
        const char* argv[] = {"velmarik", "--headless", text};
        EXPECT_EQ(parse_command_line(3, argv, line, out, err), -1) << err.str();
        EXPECT_TRUE(line.has_start);
        EXPECT_EQ(line.start, text);
    }
}

// --- options ---

struct parse_result {
    int status;
    std::string out;
    std::string err;
    command_line line;
};

parse_result parse(std::vector<const char*> args)
{
    args.insert(args.begin(), "velmarik");
    parse_result r;
    std::ostringstream out;
    std::ostringstream err;
    r.status = parse_command_line(static_cast<int>(args.size()), args.data(), r.line, out, err);
    r.out = out.str();
    r.err = err.str();
    return r;
}

const char* const value_options[] = {"--data",         "--keys",   "--frame-log", "--record-audio",
                                     "--clock",        "--fps",    "--seed",      "--snapshot",
                                     "--scale",        "--record-video", "--record", "--record-size"};

TEST(BadOptions, EachValueOptionWithoutItsValue)
{
    for (const char* option : value_options) {
        // At the end, and with the next option in the value's place.
        for (const std::vector<const char*>& args : {std::vector<const char*>{"--headless", option},
                                                     std::vector<const char*>{option, "--headless"}}) {
            const parse_result r = parse(args);
            expect_usage_error(r.status, r.out, r.err, std::string(option) + " needs a value");
        }
    }
    // Given with '=', such a value is meant.
    const parse_result r = parse({"--frame-log=--odd-name.log"});
    EXPECT_EQ(r.status, -1) << r.err;
    EXPECT_EQ(r.line.config.frame_log, "--odd-name.log");
}

TEST(BadOptions, MalformedValues)
{
    const struct {
        std::vector<const char*> args;
        const char* named;
    } cases[] = {
        {{"--fps="}, "--fps: ''"},
        {{"--fps", " 5"}, "' 5'"},
        {{"--fps", "5x"}, "'5x'"},
        {{"--fps", "+5"}, "'+5'"},
        {{"--fps", "100001"}, "'100001'"},
        {{"--fps", "99999999999999999999"}, "'99999999999999999999'"},
        {{"--seed", ""}, "--seed: ''"},
        {{"--seed", "-1"}, "'-1'"},
        {{"--seed", "0x10"}, "'0x10'"},
        {{"--seed", "1.5"}, "'1.5'"},
        {{"--clock", ""}, "--clock: ''"},
        {{"--clock", "VIRTUAL"}, "'VIRTUAL'"},
        {{"--scale", ""}, "--scale: ''"},
        {{"--snapshot", "x:a.png"}, "'x:a.png'"},
        {{"--snapshot", "-1:a.png"}, "'-1:a.png'"},
        {{"--snapshot", ":a.png"}, "':a.png'"},
        {{"--record-size=640x400x2", "--record-video", "v.y4m"}, "'640x400x2'"},
        {{"--record", ""}, "--record: ''"},
        {{"--frame-log", ""}, "--frame-log: ''"},
        {{"--record-audio="}, "--record-audio: ''"},
        {{"--fullscreen=1"}, "--fullscreen takes no value"},
        {{"--version=2"}, "--version takes no value"},
        {{"--help="}, "--help takes no value"},
    };
    for (const auto& c : cases) {
        const parse_result r = parse(c.args);
        expect_usage_error(r.status, r.out, r.err, c.named);
    }
}

// Each option is given once; --snapshot, which names one picture each time,
// as often as wanted.
TEST(BadOptions, RepeatedOptionsAreAUsageErrorButSnapshots)
{
    const std::vector<std::vector<const char*>> once = {
        {"--data", "/d"},         {"--headless"},          {"--clock", "real"},       {"--fps", "0"},
        {"--seed", "1"},          {"--keys", "1:y"},       {"--frame-log", "f.log"},  {"--record-audio", "a.wav"},
        {"--record-video", "v.y4m"}, {"--record", "r.mkv"}, {"--record-size", "640x400"}, {"--fullscreen"},
        {"--scale", "nearest"},
    };
    for (const auto& option : once) {
        std::vector<const char*> args = {"--record-video=w.y4m"};
        if (std::string(option[0]) == "--record-video") args.clear();
        args.insert(args.end(), option.begin(), option.end());
        // The second time in the --name=value form: the same option.
        const std::string second = option.size() == 2 ? std::string(option[0]) + "=" + option[1] : option[0];
        args.push_back(second.c_str());
        const parse_result r = parse(args);
        expect_usage_error(r.status, r.out, r.err, std::string(option[0]) + " given twice");
    }
    const parse_result snapshots = parse({"--snapshot", "1:a.png", "--snapshot", "2:b.png", "--snapshot=3:c.png"});
    EXPECT_EQ(snapshots.status, -1) << snapshots.err;
    EXPECT_EQ(snapshots.line.config.snapshots.size(), 3u);
}

// The program itself answers a usage error before it starts anything.
TEST(BadOptions, TheProgramEndsWithStatus2)
{
    const std::vector<std::vector<std::string>> cases = {
        {"--fps"}, {"--seed", "x"}, {"--headless", "--headless"}, {"--data", "/velmarik-nowhere"}, {"1", "2"}};
    for (const auto& args : cases) {
        const program_run run = run_program(args);
        EXPECT_EQ(run.status, 2) << args[0];
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err.substr(run.err.find('\n') + 1), usage_text()) << run.err;
    }
}

// --- key scripts ---

TEST(KeyScripts, BadTimesAndUnknownKeysAreUsageErrors)
{
    const struct {
        const char* script;
        const char* named;
    } cases[] = {
        {"5:enter soon:n", "bad time in key script item 'soon:n'"},
        {"-1:a", "bad time in key script item '-1:a'"},
        {"1e3:a", "bad time in key script item '1e3:a'"},
        {"1,5:a", "bad time in key script item '1,5:a'"},
        {"99999999999:a", "bad time in key script item '99999999999:a'"},
        {"1:ctrl+c", "unknown key in key script item '1:ctrl+c'"},
        {"1:enterr", "unknown key in key script item '1:enterr'"},
        {"1:f13", "unknown key in key script item '1:f13'"},
        {"1:", "unknown key in key script item '1:'"},
        {"5 6:n", "bad key script item '5' (expected TIME:KEY"},
    };
    for (const auto& c : cases) {
        const program_run run = run_program(pass_args(c.script));
        expect_usage_error(run.status, run.out, run.err, c.named);
    }
}

// The script is checked once, as the command line is read, before anything
// starts: one line naming the item, status 2.
TEST(KeyScripts, ABadScriptIsRefusedBeforeTheRun)
{
    const char* const args[] = {"velmarik", "--keys", "1:y 2:nope"};
    command_line line;
    std::ostringstream out;
    std::ostringstream err;
    EXPECT_EQ(parse_command_line(3, args, line, out, err), 2);
    EXPECT_EQ(first_line(err.str()), "velmarik: unknown key in key script item '2:nope' (a character, or space enter "
                                     "esc tab backspace up down left right f1..f12 alt+esc alt+a..alt+z)");
    EXPECT_EQ(out.str(), "");
}

// Items out of time order are taken in time order: the script is a list of
// keystrokes at times, not a sequence of steps.
TEST(KeyScripts, ItemsOutOfOrderAreSortedByTime)
{
    const program_run in_order = run_program(pass_args("5:enter 6:n"));
    const program_run out_of_order = run_program(pass_args("6:n 5:enter"));
    EXPECT_EQ(out_of_order.status, 0) << out_of_order.err;
    EXPECT_EQ(out_of_order.err, "");
    EXPECT_EQ(out_of_order.out, in_order.out);
}

// The setup screen waits as long as the script says; the silence before the
// music starts must not be rendered sample by sample (a billion seconds of
// it took hours).
TEST(KeyScripts, KeysFarAheadAreWaitedForWithoutRenderingSilence)
{
    const program_run run = run_program(pass_args("999999998:enter 999999999:n"));
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("statistics"), std::string::npos) << run.out;
}

// --- standard output closed early ---

struct closed_output_case {
    const char* name;
    std::vector<std::string> extra;
    reader how;
    bool ignore_sigpipe;
    std::vector<int> statuses;  // what may end it
    const char* err;             // its standard error
};

void PrintTo(const closed_output_case& c, std::ostream* os) { *os << c.name; }

class ClosedOutput : public ::testing::TestWithParam<closed_output_case> {};

TEST_P(ClosedOutput, EndsPromptlyAndQuietly)
{
    const closed_output_case& c = GetParam();
    std::vector<std::string> args = pass_args(music_keys);
    args.insert(args.end(), c.extra.begin(), c.extra.end());
    const program_run run = run_program(args, c.how, c.ignore_sigpipe);
    ASSERT_NE(run.status, -2) << "still running after two minutes";
    EXPECT_NE(std::find(c.statuses.begin(), c.statuses.end(), run.status), c.statuses.end()) << run.status;
    EXPECT_EQ(run.err, c.err);
}

const int sigpipe_status = 128 + SIGPIPE;

// The text screen fits a pipe's buffer: `| head -1` may take its line and
// leave before or after the program wrote it all. The frame log does not fit.
INSTANTIATE_TEST_SUITE_P(
    Pipes, ClosedOutput,
    ::testing::Values(
        closed_output_case{"HeadOne", {}, reader::first_line, false, {0, sigpipe_status}, ""},
        closed_output_case{"ReaderGone", {}, reader::gone, false, {sigpipe_status}, ""},
        closed_output_case{"ReaderGoneSigpipeIgnored", {}, reader::gone, true, {1},
                           "velmarik: cannot write the text screen to standard output: Broken pipe\n"},
        closed_output_case{"FrameLogHeadOne", {"--frame-log", "/dev/stdout"}, reader::first_line, false,
                           {sigpipe_status}, ""},
        closed_output_case{"FrameLogSigpipeIgnored", {"--frame-log", "/dev/stdout"}, reader::gone, true, {1},
                           "velmarik: cannot write /dev/stdout: Broken pipe\n"},
        // Recording ignores SIGPIPE; the run ends at the failed write, and
        // dies of SIGPIPE at the text screen once that is restored.
        closed_output_case{"RecordingHeadOne", {"--record-audio", "/dev/stdout"}, reader::first_line, false,
                           {1, sigpipe_status}, "velmarik: cannot write /dev/stdout: Broken pipe\n"},
        closed_output_case{"RecordingVideoReaderGone", {"--record-video", "/dev/stdout"}, reader::gone, false,
                           {1, sigpipe_status}, "velmarik: cannot write /dev/stdout: Broken pipe\n"}),
    [](const ::testing::TestParamInfo<closed_output_case>& info) { return std::string(info.param.name); });

// --- no audio device ---

// This executable again, in a window under Xvfb, with a sound driver that
// does not exist. Leak checks off, as for every window under the sanitizers
// (the X and OpenGL libraries keep allocations past exit).
TEST(NoAudioDevice, MusicRunsUnheardAfterOneWarning)
{
    if (in_xvfb_child()) GTEST_SKIP();
    if (!xvfb_installed()) GTEST_SKIP() << "Xvfb is not installed";
    const program_result r = run_tests_under_xvfb(
        "NoAudioDeviceChild.*", {"SDL_AUDIODRIVER=velmarik-no-such-driver", "ASAN_OPTIONS=detect_leaks=0"}, 60);
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("[  PASSED  ] 1 test"), std::string::npos) << r.out;
}

int16_t child_status = -1;
bool child_heard = true;

TEST(NoAudioDeviceChild, SetsUpTheMusicAndPlaysItUnheard)
{
    if (!in_xvfb_child()) GTEST_SKIP() << "runs under Xvfb only";
    platform_config config;
    config.data_dir = VELMARIK_TEST_DATA_DIR;
    // The music plays until the key at 1 s, whatever the set-up took; the
    // key at 1.5 s then closes the window after the program.
    config.keys = parse_key_script("1:x 1.5:space");
    std::string name = "velmarik";
    char* argv[] = {name.data(), nullptr};
    ::testing::internal::CaptureStderr();
    const int status = platform_run(config, [](int, char**) {
        modinit();
        modvolume(64, 64, 64, 64);
        modsetup("VELMARIK.06", 4, 0, 15000, 7, &child_status);
        child_heard = sound_available();
        getch();
        modstop();
        return 0;
    }, 1, argv);
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(status, 0);
    EXPECT_EQ(child_status, 0);
    EXPECT_FALSE(child_heard);
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_EQ(err.rfind("velmarik: no audio device (", 0), 0u) << err;
    EXPECT_NE(err.find("); running silent\n"), std::string::npos) << err;
}

}  // namespace
