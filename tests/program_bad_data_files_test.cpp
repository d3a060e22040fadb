// Bad data files: each of the 22 files missing, empty, cut short, replaced
// by a folder, a FIFO, an unreadable file or random bytes (and a module by
// an 8-channel one or a picture, or padded to 4 GiB), in a copy of the
// generated data. A whole
// headless pass must still run to its end, print what it prints with the
// intact data, and say one line about the file; in the sanitizer build any
// report would be one line more.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <xmp.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "assets/data_files.h"
#include "assets/pcx.h"
#include "modplayer/modplayer.h"
#include "platform/pc/clock.h"
#include "platform/platform.h"
#include "support/demo_globals.h"
#include "support/files.h"
#include "support/headless_run.h"
#include "support/program_run.h"
#include "support/scratch_folder.h"
#include "support/statistics.h"
#include "support/test_machine.h"
#include "support/wav.h"

namespace {

namespace fs = std::filesystem;

const char* const silent_keys = "5:enter 6:n";
// Music on: the first space picks the first music output.
const char* const music_keys = "5:space 5.5:enter 6:n";

// A pass that has not ended after five minutes is killed.
constexpr int TIME_LIMIT_S = 300;

// One headless virtual pass of the program on `data`; `as_user` goes before
// it (a command that runs it as another user), `extra` after its options.
program_result run_pass(const fs::path& data, const std::string& keys, const std::vector<std::string>& as_user = {},
                        const std::vector<std::string>& extra = {})
{
    program_call call;
    call.args = headless_run(extra, {.keys = keys, .data = data.string()});
    if (!as_user.empty()) {
        call.args.insert(call.args.begin(), VELMARIK_BINARY);
        call.args.insert(call.args.begin(), as_user.begin() + 1, as_user.end());
        call.program = as_user.front();
    }
    call.time_limit_s = TIME_LIMIT_S;
    return run_program(call);
}

// Opens `dir` to every user, for a run as another one.
void open_to_everyone(const fs::path& dir)
{
    fs::permissions(dir, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec | fs::perms::others_read |
                             fs::perms::others_exec);
}

// What the program prints after a pass over the intact data, per key script.
// Under ctest every case is a process of its own; they share one reference
// pass through a file in the build folder, named after the program's and
// the data's times and the key script.
const std::string& intact_output(const std::string& keys)
{
    static std::map<std::string, std::string> outputs;
    auto it = outputs.find(keys);
    if (it != outputs.end()) return it->second;
    auto stamp = fs::last_write_time(VELMARIK_BINARY);
    for (const auto& entry : fs::directory_iterator(VELMARIK_TEST_DATA_DIR))
        stamp = std::max(stamp, entry.last_write_time());
    const std::string key = keys + "|" + std::to_string(stamp.time_since_epoch().count());
    const fs::path kept = fs::path(VELMARIK_BINARY).parent_path() /
                          ("bad_input_intact_" + std::to_string(std::hash<std::string>{}(key)) + ".txt");
    std::string out;
    if (fs::exists(kept)) {
        out = read_file(kept);
    } else {
        const program_result run = run_pass(VELMARIK_TEST_DATA_DIR, keys);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.err, "");
        out = run.out;
        if (run.status == 0 && run.err.empty()) {
            // Written whole under another name first: cases run side by side.
            const fs::path part = kept.string() + "." + std::to_string(::getpid());
            write_file(part, out);
            fs::rename(part, kept);
        }
    }
    return outputs.emplace(keys, out).first->second;
}

// Random bytes from a fixed seed (the raw engine output is the same everywhere).
bytes random_bytes(size_t size, uint32_t seed)
{
    std::mt19937 rng(seed);
    bytes b(size);
    for (uint8_t& v : b) v = static_cast<uint8_t>(rng() >> 24);
    return b;
}

// The same music as an 8-channel module: every pattern row gets four silent
// channels after the four it has, and the tag says "8CHN".
bytes eight_channel_module(const bytes& mod)
{
    int patterns = 0;
    for (int i = 0; i < 128; ++i) patterns = std::max(patterns, mod[952 + i] + 1);
    bytes out(mod.begin(), mod.begin() + 1084);
    std::memcpy(&out[1080], "8CHN", 4);
    for (int row = 0; row < patterns * 64; ++row) {
        const auto from = mod.begin() + 1084 + row * 16;
        out.insert(out.end(), from, from + 16);
        out.insert(out.end(), 16, 0);
    }
    out.insert(out.end(), mod.begin() + 1084 + patterns * 1024, mod.end());
    return out;
}

enum class damage { missing, empty, folder, fifo, unreadable, cut, random, eight_channels, picture_instead, padded };

struct data_case {
    const char* file;
    damage kind;
    long at = 0;  // cut: the length kept (negative: counted from the end); random: the size
};

bool is_module(const char* file)
{
    for (const data_file& f : DATA_FILES)
        if (std::strcmp(f.name, file) == 0) return f.module;
    return false;
}

std::vector<data_case> all_cases()
{
    std::vector<data_case> cases;
    for (const data_file& f : DATA_FILES) {
        const char* file = f.name;
        for (damage kind : {damage::missing, damage::empty, damage::folder, damage::fifo, damage::unreadable})
            cases.push_back({file, kind});
        for (long size : {1000L, 20000L, 100000L}) cases.push_back({file, damage::random, size});
        if (f.module) {
            // In the 1084-byte header, in the patterns, in the samples, the last byte.
            for (long at : {500L, 3000L, -1000L, -1L}) cases.push_back({file, damage::cut, at});
            cases.push_back({file, damage::eight_channels});
            cases.push_back({file, damage::picture_instead});
            cases.push_back({file, damage::padded});
        } else {
            // In the 128-byte header; no pixels, half of them; only the
            // pixels, half the palette, all but its last byte.
            for (long at : {60L, 128L, 0L, -769L, -400L, -1L}) cases.push_back({file, damage::cut, at});
        }
    }
    return cases;
}

// The length a cut keeps; 0 stands for half the pixel data.
long kept_length(const data_case& c, long size)
{
    if (c.at == 0) return 128 + (size - 128 - 769) / 2;
    return c.at < 0 ? size + c.at : c.at;
}

std::string case_name(const ::testing::TestParamInfo<data_case>& info)
{
    const data_case& c = info.param;
    std::string name = std::string("File") + (c.file + 9);
    switch (c.kind) {
    case damage::missing:
        return name + "Missing";
    case damage::empty:
        return name + "Empty";
    case damage::folder:
        return name + "AFolder";
    case damage::fifo:
        return name + "AFifo";
    case damage::unreadable:
        return name + "Unreadable";
    case damage::random:
        return name + "Random" + std::to_string(c.at);
    case damage::eight_channels:
        return name + "EightChannels";
    case damage::picture_instead:
        return name + "APicture";
    case damage::padded:
        return name + "PaddedTo4GiB";
    case damage::cut:
        if (c.at == 0) return name + "CutInTheMiddleOfThePixels";
        return name + (c.at < 0 ? "CutToEndMinus" + std::to_string(-c.at) : "CutTo" + std::to_string(c.at));
    }
    return name;
}

// The case by its name in test listings, not as raw bytes.
void PrintTo(const data_case& c, std::ostream* os) { *os << case_name({c, 0}); }

// The one line the program must say about the damaged file.
std::string expected_warning(const data_case& c, const fs::path& path)
{
    const std::string p = "'" + path.string() + "'";
    if (is_module(c.file)) {
        const std::string without = "; going on without this music";
        const long size = long(fs::file_size(fs::path(VELMARIK_TEST_DATA_DIR) / c.file));
        switch (c.kind) {
        case damage::missing:
        case damage::folder:
        case damage::fifo:
        case damage::unreadable:
            return "cannot read " + p + without;
        case damage::empty:
            return p + " is empty" + without;
        case damage::eight_channels:
            return p + " has 8 channels; the music player plays four-channel modules only" + without;
        case damage::padded:
            return p + " is too large for a module (over 16 MiB)" + without;
        case damage::cut:
            if (kept_length(c, size) >= 1084)
                return p + " is cut short (" + std::to_string(kept_length(c, size)) + " of " + std::to_string(size) +
                       " bytes)" + without;
            return p + " is not a module the music player can play" + without;
        case damage::random:
        case damage::picture_instead:
            return p + " is not a module the music player can play" + without;
        }
    }
    switch (c.kind) {
    case damage::missing:
    case damage::folder:
    case damage::fifo:
    case damage::unreadable:
        return "cannot open " + p + "; showing a black picture instead";
    case damage::empty:
        return p + " is empty; showing a black picture instead";
    case damage::random:
        return p + " is not a 256-colour PCX picture; showing what it decodes to";
    default:
        break;
    }
    const long kept = kept_length(c, long(fs::file_size(fs::path(VELMARIK_TEST_DATA_DIR) / c.file)));
    if (kept < 128) return p + " ends inside its header; showing a black picture instead";
    if (c.at >= 0) return p + " ends inside its pixel data; the rest of the picture is black";
    return p + " ends inside its palette; its colours come from its last 768 bytes";
}

// The command that runs the program as a user who cannot read a file of
// mode 000: none needed unless we are root, then `nobody` through setpriv.
// False when there is no such way here.
bool as_a_user_without_rights(std::vector<std::string>& as_user, std::string& why)
{
    if (::geteuid() != 0) return true;
    as_user = {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"};
    program_call probe;
    probe.program = as_user.front();
    probe.args = {as_user.begin() + 1, as_user.end()};
    probe.args.insert(probe.args.end(), {VELMARIK_BINARY, "--version"});
    if (run_program(probe).status == 0) return true;
    why = "running as root, and the program cannot be run as nobody here";
    return false;
}

class DamagedDataFile : public ::testing::TestWithParam<data_case> {
protected:
    void SetUp() override
    {
        open_to_everyone(scratch.path);
        fs::copy(VELMARIK_TEST_DATA_DIR, data);
        open_to_everyone(data);
    }

    const scratch_folder scratch{"bad-data"};
    const fs::path data = scratch / "data";
};

TEST_P(DamagedDataFile, APassRunsToItsEndAndSaysOneLine)
{
    const data_case& c = GetParam();
    const fs::path path = data / c.file;
    const bytes intact = read_bytes(path);
    std::vector<std::string> as_user;
    switch (c.kind) {
    case damage::missing:
        fs::remove(path);
        break;
    case damage::empty:
        write_bytes(path, {});
        break;
    case damage::folder:
        fs::remove(path);
        fs::create_directory(path);
        break;
    case damage::fifo:
        fs::remove(path);
        ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0);
        break;
    case damage::unreadable: {
        std::string why;
        if (!as_a_user_without_rights(as_user, why)) GTEST_SKIP() << why;
        fs::permissions(path, fs::perms::none);
        break;
    }
    case damage::cut:
        write_bytes(path, bytes(intact.begin(), intact.begin() + kept_length(c, long(intact.size()))));
        break;
    case damage::random:
        write_bytes(path, random_bytes(size_t(c.at), uint32_t(c.at) + c.file[10]));
        break;
    case damage::eight_channels:
        write_bytes(path, eight_channel_module(intact));
        break;
    case damage::picture_instead:
        write_bytes(path, read_bytes(data / "VELMARIK.10"));
        break;
    case damage::padded:
        // Sparse: the zeros take no room and cost no time to write.
        fs::resize_file(path, uintmax_t(4) << 30);
        break;
    }

    const std::string keys = is_module(c.file) ? music_keys : silent_keys;
    const program_result run = run_pass(data, keys, as_user);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "velmarik: " + expected_warning(c, path) + "\n");
    EXPECT_TRUE(run.out == intact_output(keys)) << run.out;
}

INSTANTIATE_TEST_SUITE_P(EveryFile, DamagedDataFile, ::testing::ValuesIn(all_cases()), case_name);

// The 8-channel module is a valid one: libxmp plays it. The player refuses
// it all the same, with a status of its own, and stays silent.
TEST(EightChannelModule, IsValidButRefused)
{
    const scratch_folder scratch("bad-data");
    const fs::path dir = scratch.path;
    write_bytes(dir / "EIGHT.MOD", eight_channel_module(read_bytes(fs::path(VELMARIK_TEST_DATA_DIR) / "VELMARIK.06")));
    {
        const bytes mod = read_bytes(dir / "EIGHT.MOD");
        xmp_context context = xmp_create_context();
        ASSERT_EQ(xmp_load_module_from_memory(context, mod.data(), long(mod.size())), 0);
        xmp_module_info info{};
        xmp_get_module_info(context, &info);
        EXPECT_EQ(info.mod->chn, 8);
        xmp_release_module(context);
        xmp_free_context(context);
    }

    platform_config config = test_machine_config("", dir.string());
    config.record_audio = (dir / "out.wav").string();
    static int16_t status;
    const run_result run = run_captured(config, [](int, char**) {
        modinit();
        modvolume(64, 64, 64, 64);
        status = -1;
        modsetup("EIGHT.MOD", 4, 0, 15000, 7, &status);
        wait_seconds(1);
        modstop();
        return 0;
    });
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(status, 4);
    EXPECT_EQ(run.err, "velmarik: '" + (dir / "EIGHT.MOD").string() +
                           "' has 8 channels; the music player plays four-channel modules only; going on without "
                           "this music\n");
    const wav_file wav = parse_wav(read_file(config.record_audio));
    ASSERT_EQ(wav.problem, "");
    ASSERT_GT(wav.data_bytes, 48000u);
    EXPECT_EQ(std::count(wav.samples.begin(), wav.samples.end(), 0), long(wav.samples.size())) << "not silent";
}

// Pictures are loaded again on every pass (and the first one twice in one):
// a bad file is reported once in a run, and again in the next run.
TEST(DataFileWarnings, OncePerFilePerRun)
{
    const scratch_folder scratch("bad-data");
    const fs::path dir = scratch.path;
    for (int run = 0; run < 2; ++run) {
        platform_reset_for_tests(test_machine_config("", dir.string()));
        ::testing::internal::CaptureStderr();
        for (int load = 0; load < 3; ++load) {
            load_pic("VELMARIK.10");
            load_pic("VELMARIK.11");
        }
        const std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(err, "velmarik: cannot open '" + (dir / "VELMARIK.10").string() +
                           "'; showing a black picture instead\nvelmarik: cannot open '" +
                           (dir / "VELMARIK.11").string() + "'; showing a black picture instead\n")
            << "run " << run;
    }
    empty_picture_slot();
    platform_reset_for_tests(platform_config{});
}

// A looping run over a missing picture: two passes, one line.
TEST(DataFileWarnings, ALoopingRunSaysItOnce)
{
    const scratch_folder scratch("bad-data");
    const fs::path data = scratch / "data";
    fs::copy(VELMARIK_TEST_DATA_DIR, data);
    fs::remove(data / "VELMARIK.22");
    // Start 8: each pass is the cards, the pictures and the credits. Esc
    // keys from the second pass on end the looping at its end.
    const program_result once = run_pass(data, "5:enter 6:n", {}, {"8"});
    const long pass = read_statistics(once.out).demo_seconds;
    ASSERT_GT(pass, 0) << once.out;
    std::string keys = "5:enter 6:y";
    for (long t = 6 + pass + 1; t <= 6 + 3 * pass; ++t) keys += " " + std::to_string(t) + ":esc";
    const program_result run = run_pass(data, keys, {}, {"--frame-log", scratch / "frames", "8"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err,
              "velmarik: cannot open '" + (data / "VELMARIK.22").string() + "'; showing a black picture instead\n");
    std::istringstream frames(read_file(scratch / "frames"));
    int passes = 0;
    for (std::string line; std::getline(frames, line);)
        if (line.rfind("credits 0 ", 0) == 0) ++passes;
    EXPECT_GE(passes, 2);
}

}  // namespace
