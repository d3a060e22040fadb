// The music player on the headless machine: whole runs of small programs
// that set up music and wait, recorded to WAV. What the setup screen's
// choices sound like, the volumes, switching modules, and the files it must
// refuse without playing.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "modplayer/modplayer.h"
#include "platform/pc/clock.h"
#include "platform/platform.h"
#include "support/files.h"
#include "support/scratch_folder.h"
#include "support/test_machine.h"
#include "support/wav.h"

namespace {

namespace fs = std::filesystem;

// What the program run by `record` does.
struct music_run {
    const char* file = "VELMARIK.06";
    int16_t rate = 7000;
    int16_t device = 7;
    int16_t volume = 64;
    int seconds = 2;
};

// The run's inputs and result, for the captureless entry.
music_run current;
int16_t setup_status;

int play_entry(int, char**)
{
    modinit();
    modvolume(current.volume, current.volume, current.volume, current.volume);
    setup_status = -1;
    modsetup(current.file, 4, 0, current.rate, current.device, &setup_status);
    wait_seconds(current.seconds);
    modstop();
    return 0;
}

class MusicPlayerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char* name : {"VELMARIK.06", "VELMARIK.01", "VELMARIK.10"})
            fs::copy_file(fs::path(VELMARIK_TEST_DATA_DIR) / name, dir / name, fs::copy_options::overwrite_existing);
        write_file(dir / "EMPTY.MOD", "");
        bytes garbage;
        uint32_t x = 12345;
        for (int i = 0; i < 40000; ++i) {
            x = x * 1103515245u + 12345u;
            garbage.push_back(static_cast<uint8_t>(x >> 24));
        }
        write_bytes(dir / "GARBAGE.MOD", garbage);
        fs::create_directories(dir / "FOLDER.MOD");
        // A module cut off in its pattern data.
        write_file(dir / "CUT.MOD", read_file(dir / "VELMARIK.06").substr(0, 3000));
    }
    void TearDown() override { current = music_run{}; }

    // Runs `run` headless and returns the recording, interleaved stereo.
    std::vector<int16_t> record(const music_run& run, dos_entry entry = play_entry)
    {
        current = run;
        platform_config c = test_machine_config("", dir.string());
        c.record_audio = (dir / "out.wav").string();
        status = run_captured(c, entry).status;
        const wav_file wav = parse_wav(read_file(c.record_audio));
        EXPECT_EQ(wav.problem, "");
        return wav.samples;
    }

    static double rms(const std::vector<int16_t>& s, size_t from = 0)
    {
        double sum = 0.0;
        for (size_t i = from; i < s.size(); ++i) sum += double(s[i]) * s[i];
        return s.size() > from ? std::sqrt(sum / double(s.size() - from)) : 0.0;
    }

    const scratch_folder scratch{"music"};
    const fs::path dir = scratch.path;
    int status = -1;
};

TEST_F(MusicPlayerTest, FilesThatAreNoModuleGiveAStatusAndSilence)
{
    for (const char* file : {"NOSUCH.MOD", "EMPTY.MOD", "GARBAGE.MOD", "FOLDER.MOD", "CUT.MOD", "VELMARIK.10"}) {
        music_run run;
        run.file = file;
        const std::vector<int16_t> s = record(run);
        EXPECT_EQ(status, 0) << file;
        EXPECT_NE(setup_status, 0) << file;
        EXPECT_EQ(rms(s), 0.0) << file;
    }
}

// The setup screen's four music choices, and a device number it never
// passes: each plays, and each sounds as its card did.
TEST_F(MusicPlayerTest, EachSetupChoiceSoundsLikeItsCard)
{
    struct choice {
        int16_t device, rate;
    };
    const choice choices[] = {{0, 7000}, {7, 5000}, {7, 7000}, {7, 15000}, {3, 7000}};
    std::vector<std::vector<int16_t>> takes;
    for (const choice& c : choices) {
        music_run run;
        run.device = c.device;
        run.rate = c.rate;
        run.seconds = 3;
        takes.push_back(record(run));
        const std::vector<int16_t>& s = takes.back();
        EXPECT_EQ(setup_status, 0);
        ASSERT_EQ(s.size(), size_t(2 * 48000 * 3));
        EXPECT_GT(rms(s), 1000.0) << "device " << c.device << " at " << c.rate;
        long changes = 0, off_grid = 0, unequal = 0;
        for (size_t i = 0; i + 1 < s.size(); i += 2) {
            unequal += s[i] != s[i + 1];
            off_grid += s[i] % 256 != 0;
            if (i >= 2) changes += s[i] != s[i - 2];
        }
        EXPECT_EQ(unequal, 0) << "mono";
        if (c.device == 0) {
            EXPECT_GT(off_grid, 48000) << "the speaker's cone smooths its pulses";
        } else {
            // 8 bits, each held for a whole mixing-rate period.
            EXPECT_EQ(off_grid, 0);
            EXPECT_LE(changes, 3 * c.rate);
            EXPECT_GT(changes, 3 * c.rate / 2);
        }
    }
    EXPECT_NE(takes[0], takes[2]) << "the speaker sounds like the card";
    EXPECT_NE(takes[1], takes[2]);
    EXPECT_NE(takes[2], takes[3]);
    EXPECT_EQ(takes[4], takes[2]) << "an unknown device is a Sound Blaster";
}

TEST_F(MusicPlayerTest, ChannelVolumesScaleTheMusic)
{
    music_run run;
    run.volume = 0;
    EXPECT_EQ(rms(record(run)), 0.0);
    EXPECT_EQ(setup_status, 0);
    run.volume = 32;
    const double half = rms(record(run));
    run.volume = 64;
    const double full = rms(record(run));
    EXPECT_GT(full, 1.6 * half);
    EXPECT_LT(full, 2.4 * half);
}

// modvolume while playing reaches the source on its own terms.
TEST_F(MusicPlayerTest, VolumeChangesWhilePlayingTakeEffect)
{
    const std::vector<int16_t> s = record({}, [](int, char**) {
        modinit();
        modvolume(64, 64, 64, 64);
        modsetup("VELMARIK.06", 4, 0, 7000, 7, &setup_status);
        wait_seconds(1);
        modvolume(0, 0, 0, 0);
        wait_seconds(1);
        modstop();
        return 0;
    });
    ASSERT_EQ(s.size(), size_t(2 * 96000));
    EXPECT_GT(rms(std::vector<int16_t>(s.begin(), s.begin() + 96000)), 1000.0);
    EXPECT_EQ(rms(s, 96000 + 2000), 0.0);
}

// The driver's sequence: stop before every setup, even with nothing
// playing; a second module replaces the first; stopping twice is harmless;
// and a setup without a stop before it replaces the playing module too.
TEST_F(MusicPlayerTest, StartingStoppingAndSwitchingModules)
{
    const std::vector<int16_t> s = record({}, [](int, char**) {
        modstop();
        modinit();
        modinit();
        modvolume(64, 64, 64, 64);
        modsetup("VELMARIK.06", 4, 0, 15000, 7, &setup_status);
        if (setup_status != 0) return 1;
        wait_seconds(1);
        modstop();
        modsetup("VELMARIK.01", 4, 0, 15000, 7, &setup_status);
        if (setup_status != 0) return 2;
        wait_seconds(1);
        modsetup("VELMARIK.06", 4, 0, 5000, 0, &setup_status);
        if (setup_status != 0) return 3;
        wait_seconds(1);
        modstop();
        modstop();
        wait_seconds(1);
        return 0;
    });
    EXPECT_EQ(status, 0);
    ASSERT_EQ(s.size(), size_t(2 * 4 * 48000));
    for (int second = 0; second < 3; ++second)
        EXPECT_GT(rms(std::vector<int16_t>(s.begin() + second * 96000, s.begin() + (second + 1) * 96000)), 1000.0)
            << "second " << second;
    EXPECT_EQ(rms(s, 3 * 96000), 0.0);
}

}  // namespace
