// Bad command lines and a bad environment: --data naming nothing, a file or
// an empty folder; odd START numbers; options without their values, with
// malformed ones, given twice; two outputs on one file, an output on a file
// the run reads; bad key scripts; standard output closed early, closed or
// full; no audio device; a bad video driver. Each ends as a usage error (one line naming the problem,
// then the usage, status 2) or as the demo's own behaviour with one warning
// line; never with a hang or a sanitizer report.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "assets/data_files.h"
#include "modplayer/modplayer.h"
#include "platform/options.h"
#include "platform/pc/c_library.h"
#include "platform/pc/clock.h"
#include "platform/pc/keyboard.h"
#include "platform/pc/sound.h"
#include "platform/platform.h"
#include "support/files.h"
#include "support/frame_log.h"
#include "support/headless_run.h"
#include "support/param_names.h"
#include "support/parsed_arguments.h"
#include "support/program_run.h"
#include "support/scratch_folder.h"
#include "support/test_machine.h"
#include "support/text_lines.h"
#include "support/xvfb.h"

namespace {

namespace fs = std::filesystem;

const char* const music_keys = "5:space 5.5:enter 6:n";

std::string first_line(const std::string& text) { return text.substr(0, text.find('\n')); }

// A run still going after two minutes is killed.
constexpr int TIME_LIMIT_S = 120;

// Runs the program with `args`, its standard output read as `how`. With
// `ignore_sigpipe` it starts with SIGPIPE ignored, as under some shells and
// services.
program_result run_velmarik(const std::vector<std::string>& args, output_reader how = output_reader::file,
                            bool ignore_sigpipe = false)
{
    program_call call;
    call.args = args;
    call.out = how;
    call.ignore_sigpipe = ignore_sigpipe;
    call.time_limit_s = TIME_LIMIT_S;
    return run_program(call);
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
    const scratch_folder scratch("cli");
    const fs::path dir = scratch.path;
    write_file(dir / "a-file", "not a folder\n");
    const struct {
        std::string value;
        std::string named;
    } cases[] = {
        {(dir / "nowhere").string(), "bad value for --data: '" + (dir / "nowhere").string() + "' (no such folder)"},
        {(dir / "a-file").string(), "bad value for --data: '" + (dir / "a-file").string() + "' (not a folder)"},
        {"", "bad value for --data: '' (a folder)"},
    };
    for (const auto& c : cases) {
        const program_result run = run_velmarik(headless_run({"--data", c.value}, {.data = ""}));
        expect_usage_error(run.status, run.out, run.err, c.named);
        EXPECT_EQ(first_line(run.err), "velmarik: " + c.named);
    }
}

// An empty folder is a folder: the demo runs, black and silent, with one
// line for each of the 22 files.
TEST(DataOption, AnEmptyFolderRunsWithOneLinePerMissingFile)
{
    const scratch_folder dir("cli");
    const program_result intact = run_velmarik(headless_run({}, {.keys = music_keys}));
    const program_result run = run_velmarik(headless_run({}, {.keys = music_keys, .data = dir.path}));
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, intact.out);

    std::vector<std::string> expected;
    for (const data_file& file : DATA_FILES) {
        const std::string path = dir / file.name;
        expected.push_back(file.module ? "velmarik: cannot read '" + path + "'; going on without this music"
                                       : "velmarik: cannot open '" + path + "'; showing a black picture instead");
    }
    std::vector<std::string> lines;
    std::istringstream err(run.err);
    for (std::string line; std::getline(err, line);) lines.push_back(line);
    std::sort(lines.begin(), lines.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(lines, expected);
}

// --- START ---

struct start_case {
    const char* text;
    int16_t value;      // what the 16-bit conversion reads
    const char* first;  // the first timed part of the pass
};

// A failing case names its START argument.
void PrintTo(const start_case& c, std::ostream* os) { *os << "START \"" << c.text << '"'; }

class StartNumber : public ::testing::TestWithParam<start_case> {};

TEST_P(StartNumber, GatesTheTimedPartsByItsValue)
{
    const start_case& c = GetParam();
    EXPECT_EQ(demo::atoi(c.text), c.value);

    const scratch_folder dir("cli");
    const program_result run = run_velmarik(headless_run({"--frame-log", dir / "frames", "--", c.text}));
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    const auto first = std::find(PASS_PARTS.begin(), PASS_PARTS.end(), c.first);
    EXPECT_EQ(parts_in_frame_log(read_file(dir / "frames")), std::vector<std::string>(first, PASS_PARTS.end()));
}

// 10^20 - 1 wraps to 65535 in 16 bits: -1, which runs every part like 1.
INSTANTIATE_TEST_SUITE_P(Values, StartNumber,
                         ::testing::Values(start_case{"", 0, "space_trip"}, start_case{"-5", -5, "space_trip"},
                                           start_case{"0", 0, "space_trip"}, start_case{"+3", 3, "vector_balls"},
                                           start_case{" 7", 7, "credits"}, start_case{"12abc", 12, "credits"},
                                           start_case{"99999999999999999999", -1, "space_trip"}),
                         [](const ::testing::TestParamInfo<start_case>& info) {
                             return name_from_text(info.param.text);
                         });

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

TEST(BadOptions, EachValueOptionWithoutItsValue)
{
    for (const option_row& o : option_table()) {
        if (!o.argument) continue;
        const char* option = o.name;
        // At the end, and with the next option in the value's place.
        for (const std::vector<const char*>& args :
             {std::vector<const char*>{"--headless", option}, std::vector<const char*>{option, "--headless"}}) {
            const parsed_arguments r = parse_arguments(args);
            expect_usage_error(r.status, r.out, r.err, std::string(option) + " needs a value");
        }
    }
    // Given with '=', such a value is meant.
    const parsed_arguments r = parse_arguments({"--frame-log=--odd-name.log"});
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
        // A snapshot is a PNG file, and its name must say so.
        {{"--snapshot", "1:a.jpg"}, "--snapshot: '1:a.jpg' (T:FILE.png, T in seconds or end)"},
        {{"--snapshot", "end:a.jpg"}, "'end:a.jpg'"},
        {{"--snapshot", "END:a.png"}, "'END:a.png'"},
        {{"--snapshot", "1:a.png.txt"}, "'1:a.png.txt'"},
        {{"--snapshot", "1:apng"}, "'1:apng'"},
        {{"--snapshot", "1:shot"}, "'1:shot'"},
        {{"--record-size=640x400x2", "--record-video", "v.y4m"}, "'640x400x2'"},
        {{"--record", ""}, "--record: ''"},
        {{"--frame-log", ""}, "--frame-log: ''"},
        {{"--text-log", ""}, "--text-log: ''"},
        {{"--record-audio="}, "--record-audio: ''"},
        {{"--from", "x"}, "--from: 'x' (a show time: 95, 95.5, 1:35 or 1m35s)"},
        {{"--to", ""}, "--to: ''"},
        {{"--from", "-5"}, "'-5'"},
        {{"--from", "95 "}, "'95 '"},
        {{"--from", "1:5"}, "'1:5'"},
        {{"--from", "1:60"}, "'1:60'"},
        {{"--from", ":35"}, "':35'"},
        {{"--from", "1:2:03:04"}, "'1:2:03:04'"},
        {{"--from", "1:35:"}, "'1:35:'"},
        {{"--to", "1m35"}, "'1m35'"},
        {{"--to", "1.5m"}, "'1.5m'"},
        {{"--to", "1m75s"}, "'1m75s'"},
        {{"--to", "5s1m"}, "'5s1m'"},
        {{"--to", "1M35S"}, "'1M35S'"},
        {{"--to", "1e3"}, "'1e3'"},
        {{"--to", "9999999999h"}, "'9999999999h'"},
        {{"--from", "20", "--to", "10"}, "--to must come after --from"},
        {{"--from", "1:35", "--to", "95"}, "--to must come after --from"},
        {{"--music", "HIGH"}, "--music: 'HIGH' (off, speaker, low, normal or high)"},
        {{"--music", ""}, "--music: ''"},
        {{"--loop", "y"}, "--loop: 'y' (yes or no)"},
        {{"--fullscreen=1"}, "--fullscreen takes no value"},
        {{"--version=2"}, "--version takes no value"},
        {{"--help="}, "--help takes no value"},
    };
    for (const auto& c : cases) {
        const parsed_arguments r = parse_arguments(c.args);
        expect_usage_error(r.status, r.out, r.err, c.named);
    }
}

// Each option is given once; --snapshot, which names one picture each time,
// as often as wanted.
TEST(BadOptions, RepeatedOptionsAreAUsageErrorButSnapshots)
{
    const std::vector<std::vector<const char*>> once = {
        {"--data", "/d"},
        {"--headless"},
        {"--clock", "real"},
        {"--fps", "0"},
        {"--seed", "1"},
        {"--keys", "1:y"},
        {"--music", "off"},
        {"--loop", "no"},
        {"--from", "1"},
        {"--to", "2"},
        {"--frame-log", "f.log"},
        {"--text-log", "t.log"},
        {"--record-audio", "a.wav"},
        {"--record-video", "v.y4m"},
        {"--record", "r.mkv"},
        {"--record-size", "640x400"},
        {"--record-look", "crt"},
        {"--fullscreen"},
        {"--scale", "nearest"},
    };
    for (const auto& option : once) {
        std::vector<const char*> args = {"--record-video=w.y4m"};
        if (std::string(option[0]) == "--record-video") args.clear();
        args.insert(args.end(), option.begin(), option.end());
        // The second time in the --name=value form: the same option.
        const std::string second = option.size() == 2 ? std::string(option[0]) + "=" + option[1] : option[0];
        args.push_back(second.c_str());
        const parsed_arguments r = parse_arguments(args);
        expect_usage_error(r.status, r.out, r.err, std::string(option[0]) + " given twice");
    }
    const parsed_arguments snapshots =
        parse_arguments({"--snapshot", "1:a.png", "--snapshot", "2:b.PNG", "--snapshot=3:c.png"});
    EXPECT_EQ(snapshots.status, -1) << snapshots.err;
    EXPECT_EQ(snapshots.line.config.snapshots.size(), 3u);
}

// The program itself answers a usage error before it starts anything.
TEST(BadOptions, TheProgramEndsWithStatus2)
{
    const std::vector<std::vector<std::string>> cases = {
        {"--fps"}, {"--seed", "x"}, {"--headless", "--headless"}, {"--data", "/velmarik-nowhere"}, {"1", "2"}};
    for (const auto& args : cases) {
        const program_result run = run_velmarik(args);
        EXPECT_EQ(run.status, 2) << args[0];
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err.substr(run.err.find('\n') + 1), usage_text()) << run.err;
    }
}

// A bad show time or answer is refused before any output is made.
TEST(BadOptions, BadSeeksAndAnswersCreateNothing)
{
    const std::vector<std::vector<std::string>> cases = {
        {"--from", "1:3x"}, {"--to", "soon"}, {"--from", "2:00", "--to", "1:59"}, {"--music", "loud"}, {"--loop", "1"}};
    for (const auto& bad : cases) {
        const scratch_folder scratch("bad-seek");
        std::vector<std::string> args = headless_run({"--frame-log", scratch / "f.txt", "--record-audio",
                                                      scratch / "a.wav", "--snapshot", "1:" + scratch / "s.png"},
                                                     {.keys = ""});
        args.insert(args.end(), bad.begin(), bad.end());
        const program_result run = run_velmarik(args);
        expect_usage_error(run.status, run.out, run.err, bad[0] == "--to" || bad.size() > 2 ? "--to" : bad[0]);
        EXPECT_TRUE(fs::is_empty(scratch.path)) << bad[0];
    }
}

// --- two outputs on one file ---

// Every way two names reach one file: the same name, "./", a linked folder
// and ".." beyond it, a hard link, a symbolic link, a link to a file still
// to be created, a folder that does not exist. Refused before anything is
// written.
TEST(OutputsOnOneFile, AreAUsageErrorNamingBoth)
{
    const scratch_folder scratch("cli");
    const fs::path dir = scratch.path;
    fs::create_directory(dir / "sub");
    fs::create_directory_symlink(dir / "sub", dir / "linked");
    write_file(dir / "existing", "");
    fs::create_hard_link(dir / "existing", dir / "hard");
    fs::create_symlink("existing", dir / "soft");
    fs::create_symlink("notyet", dir / "dangling");
    fs::create_symlink("shot.png", dir / "video.mkv");
    auto listing = [&] {
        std::vector<std::string> names;
        for (const auto& e : fs::recursive_directory_iterator(dir)) names.push_back(e.path().string());
        std::sort(names.begin(), names.end());
        return names;
    };
    const std::vector<std::string> before = listing();
    const std::string d = scratch.path + "/";
    const struct {
        std::vector<std::string> args;
        std::string named;
    } cases[] = {
        {{"--record-audio", d + "same", "--record-video", d + "same"},
         "--record-audio '" + d + "same' and --record-video '" + d + "same' name the same file"},
        {{"--record-audio", d + "same", "--frame-log", d + "./same"},
         "--frame-log '" + d + "./same' and --record-audio '" + d + "same' name the same file"},
        {{"--frame-log", d + "sub/a", "--record-video", d + "linked/a"}, "--record-video '" + d + "linked/a'"},
        {{"--frame-log", d + "sub/a", "--record-audio", d + "linked/../sub/a"},
         "--record-audio '" + d + "linked/../sub/a'"},
        {{"--frame-log", d + "existing", "--record-audio", d + "hard"}, "--record-audio '" + d + "hard'"},
        {{"--frame-log", d + "existing", "--record-audio", d + "soft"}, "--record-audio '" + d + "soft'"},
        {{"--frame-log", d + "notyet", "--record-audio", d + "dangling"}, "--record-audio '" + d + "dangling'"},
        {{"--snapshot", "1:" + d + "shot.png", "--record", d + "video.mkv"}, "--record '" + d + "video.mkv'"},
        {{"--frame-log", d + "same", "--text-log", d + "./same"},
         "--frame-log '" + d + "same' and --text-log '" + d + "./same' name the same file"},
        {{"--snapshot", "end:" + d + "x.png", "--snapshot", "2:" + d + "x.png"},
         "--snapshot '" + d + "x.png' and --snapshot '" + d + "x.png' name the same file"},
        {{"--snapshot", "1:" + d + "x.png", "--snapshot", "2:" + d + "x.png"},
         "--snapshot '" + d + "x.png' and --snapshot '" + d + "x.png' name the same file"},
        {{"--frame-log", d + "nowhere/a", "--record-video", d + "nowhere/./a"},
         "--record-video '" + d + "nowhere/./a'"},
    };
    for (const auto& c : cases) {
        const program_result run = run_velmarik(headless_run(c.args));
        expect_usage_error(run.status, run.out, run.err, c.named);
        EXPECT_NE(first_line(run.err).find(" name the same file"), std::string::npos) << first_line(run.err);
        EXPECT_EQ(listing(), before) << c.named;
    }
}

// A device keeps nothing, so outputs may share it; different files in one
// folder are no clash either.
TEST(OutputsOnOneFile, ADeviceOrNeighbouringFilesAreNoClash)
{
    const scratch_folder dir("cli");
    const std::vector<std::vector<std::string>> cases = {
        {"--record-audio", "/dev/null", "--record-video", "/dev/null", "--frame-log", "/dev/null"},
        {"--record-audio", dir / "a.wav", "--record-video", dir / "a.y4m", "--frame-log", dir / "a"},
    };
    for (const auto& outputs : cases) {
        std::vector<std::string> args = headless_run(outputs);
        args.insert(args.end(), {"--record-size", "16x16"});
        const program_result run = run_velmarik(args);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.err, "");
    }
}

// Every output kind, by every name that reaches a data file of the run (its
// path, a symbolic link, a hard link, a relative name from inside the data
// folder, there as --data or as the folder found by default) or the program
// itself: refused before anything is opened, the file as it was.
TEST(OutputsOnFilesTheRunReads, AreAUsageErrorAndTouchNothing)
{
    const scratch_folder scratch("cli");
    const fs::path dir = scratch.path;
    const fs::path data = dir / "data";
    fs::copy(VELMARIK_TEST_DATA_DIR, data);
    const fs::path module_path = data / "VELMARIK.06";
    const bytes module = read_bytes(module_path);
    const std::string data_file = "the data file '" + module_path.string() + "'";
    // A snapshot's and a recording's name must say what they are: those
    // reach the files through links named so.
    const struct {
        const char* option;
        const char* ending;
    } outputs[] = {{"--frame-log", ""},
                   {"--record-audio", ""},
                   {"--record-video", ""},
                   {"--snapshot", ".png"},
                   {"--record", ".mkv"}};
    for (const auto& o : outputs) {
        const std::string ending = o.ending;
        const std::string soft = (dir / ("soft" + ending)).string();
        const std::string hard = (dir / ("hard" + ending)).string();
        const std::string program = (dir / ("program" + ending)).string();
        fs::create_symlink(module_path, soft);
        fs::create_hard_link(module_path, hard);
        fs::create_symlink(VELMARIK_BINARY, program);
        struct spelling {
            std::string output;  // the name given
            std::string dir;     // where the program runs
            std::string data;    // --data; empty: the folder found by default
            std::string named;   // what the usage error says it is
        };
        std::vector<spelling> spellings = {
            {soft, "", data, data_file},
            {hard, "", data, data_file},
            {program, "", data, "the program itself"},
        };
        if (ending.empty()) {
            spellings.push_back({module_path.string(), "", data, data_file});
            spellings.push_back({"VELMARIK.06", data, ".", "the data file './VELMARIK.06'"});
            spellings.push_back({"../data/./VELMARIK.06", data, "", "the data file './VELMARIK.06'"});
            spellings.push_back({VELMARIK_BINARY, "", data, "the program itself"});
        }
        for (const spelling& s : spellings) {
            program_call call;
            call.args =
                headless_run({o.option, std::string(ending == ".png" ? "1:" : "") + s.output}, {.data = s.data});
            call.dir = s.dir;
            call.time_limit_s = TIME_LIMIT_S;
            const program_result run = run_program(call);
            const std::string line = std::string(o.option) + " '" + s.output + "' would overwrite " + s.named;
            expect_usage_error(run.status, run.out, run.err, line);
            EXPECT_EQ(first_line(run.err), "velmarik: " + line);
            EXPECT_TRUE(read_bytes(module_path) == module) << line;
        }
        fs::remove(soft);
        fs::remove(hard);
        fs::remove(program);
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
        const program_result run = run_velmarik(headless_run({}, {.keys = c.script}));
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
    EXPECT_EQ(first_line(err.str()),
              "velmarik: unknown key in key script item '2:nope' (a character, or space enter "
              "esc tab backspace up down left right f1..f12 alt+esc alt+a..alt+z)");
    EXPECT_EQ(out.str(), "");
}

// Items out of time order are taken in time order: the script is a list of
// keystrokes at times, not a sequence of steps.
TEST(KeyScripts, ItemsOutOfOrderAreSortedByTime)
{
    const program_result in_order = run_velmarik(headless_run({}, {.keys = "5:enter 6:n"}));
    const program_result out_of_order = run_velmarik(headless_run({}, {.keys = "6:n 5:enter"}));
    EXPECT_EQ(out_of_order.status, 0) << out_of_order.err;
    EXPECT_EQ(out_of_order.err, "");
    EXPECT_EQ(out_of_order.out, in_order.out);
}

// The setup screen waits as long as the script says; the silence before the
// music starts must not be rendered sample by sample (a billion seconds of
// it took hours).
TEST(KeyScripts, KeysFarAheadAreWaitedForWithoutRenderingSilence)
{
    const program_result run = run_velmarik(headless_run({}, {.keys = "999999998:enter 999999999:n"}));
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("statistics"), std::string::npos) << run.out;
}

// --- standard output closed early ---

struct closed_output_case {
    const char* name;
    std::vector<std::string> extra;
    output_reader how;
    bool ignore_sigpipe;
    std::vector<int> statuses;  // what may end it
    const char* err;            // its standard error
};

void PrintTo(const closed_output_case& c, std::ostream* os) { *os << c.name; }

class ClosedOutput : public ::testing::TestWithParam<closed_output_case> {};

TEST_P(ClosedOutput, EndsPromptlyAndQuietly)
{
    const closed_output_case& c = GetParam();
    const program_result run = run_velmarik(headless_run(c.extra, {.keys = music_keys}), c.how, c.ignore_sigpipe);
    ASSERT_NE(run.status, TIMED_OUT) << "still running after two minutes";
    EXPECT_NE(std::find(c.statuses.begin(), c.statuses.end(), run.status), c.statuses.end()) << run.status;
    EXPECT_EQ(run.err, c.err);
}

const int sigpipe_status = 128 + SIGPIPE;

// The text screen fits a pipe's buffer: `| head -1` may take its line and
// leave before or after the program wrote it all. The frame log does not fit.
INSTANTIATE_TEST_SUITE_P(
    Pipes, ClosedOutput,
    ::testing::Values(
        closed_output_case{"HeadOne", {}, output_reader::first_line, false, {0, sigpipe_status}, ""},
        closed_output_case{"ReaderGone", {}, output_reader::gone, false, {sigpipe_status}, ""},
        closed_output_case{"ReaderGoneSigpipeIgnored",
                           {},
                           output_reader::gone,
                           true,
                           {1},
                           "velmarik: cannot write the text screen to standard output: Broken pipe\n"},
        closed_output_case{
            "FrameLogHeadOne", {"--frame-log", "/dev/stdout"}, output_reader::first_line, false, {sigpipe_status}, ""},
        closed_output_case{"FrameLogSigpipeIgnored",
                           {"--frame-log", "/dev/stdout"},
                           output_reader::gone,
                           true,
                           {1},
                           "velmarik: cannot write '/dev/stdout': Broken pipe\n"},
        // Recording ignores SIGPIPE; the run ends at the failed write, and
        // dies of SIGPIPE at the text screen once that is restored.
        closed_output_case{"RecordingHeadOne",
                           {"--record-audio", "/dev/stdout"},
                           output_reader::first_line,
                           false,
                           {1, sigpipe_status},
                           "velmarik: cannot write '/dev/stdout': Broken pipe\n"},
        closed_output_case{"RecordingVideoReaderGone",
                           {"--record-video", "/dev/stdout"},
                           output_reader::gone,
                           false,
                           {1, sigpipe_status},
                           "velmarik: cannot write '/dev/stdout': Broken pipe\n"}),
    [](const ::testing::TestParamInfo<closed_output_case>& info) { return std::string(info.param.name); });

// --help and --version that cannot be written (a full disk, standard output
// closed) end 1 with one line giving the reason, as GNU tools do.
TEST(ClosedOutput, AnAnswerThatCannotBeWrittenIsStatus1AndOneLine)
{
    for (const char* option : {"--help", "--version"}) {
        program_call call;
        call.args = {option};
        call.out = output_reader::full;
        const program_result full = run_program(call);
        EXPECT_EQ(full.status, 1) << option;
        EXPECT_EQ(full.err, "velmarik: cannot write to standard output: " + std::string(std::strerror(ENOSPC)) + "\n");
        call.out = output_reader::file;
        call.closed = {1};
        const program_result closed = run_program(call);
        EXPECT_EQ(closed.status, 1) << option;
        EXPECT_EQ(closed.err, "velmarik: cannot write to standard output: " + std::string(std::strerror(EBADF)) + "\n");
    }
}

// --- a bad display ---

// SDL_VIDEODRIVER's value comes from outside: in the one line it is quoted,
// escape codes and all.
TEST(BadDisplay, TheVideoDriverIsQuotedInItsLine)
{
    program_call call;
    call.args = {"--data", VELMARIK_TEST_DATA_DIR};
    call.env = {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER=x\x1b[2J"};
    const program_result run = run_program(call);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(line_count(run.err), 1u) << run.err;
    EXPECT_EQ(run.err.find('\x1b'), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("'x'$'\\033''[2J"), std::string::npos) << run.err;
}

// --- no audio device ---

// This executable again, in a window under Xvfb, with a sound driver that
// does not exist.
TEST(NoAudioDevice, MusicRunsUnheardAfterOneWarning)
{
    if (in_xvfb_child()) GTEST_SKIP();
    if (!xvfb_installed()) GTEST_SKIP() << "Xvfb is not installed";
    expect_passing_under_xvfb("NoAudioDeviceChild.*", 1, {"SDL_AUDIODRIVER=velmarik-no-such-driver"}, 60);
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
    const int status = platform_run(
        config,
        [](int, char**) {
            modinit();
            modvolume(64, 64, 64, 64);
            modsetup("VELMARIK.06", 4, 0, 15000, 7, &child_status);
            child_heard = sound_available();
            getch();
            modstop();
            return 0;
        },
        1, argv);
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(status, 0);
    EXPECT_EQ(child_status, 0);
    EXPECT_FALSE(child_heard);
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_EQ(err.rfind("velmarik: no audio device (", 0), 0u) << err;
    EXPECT_NE(err.find("); running silent\n"), std::string::npos) << err;
}

}  // namespace
