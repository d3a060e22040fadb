// The demo itself, headless on the virtual clock with music chosen on the
// setup screen, its sound recorded: the recording lasts as long as the run,
// is silent until the music starts and then never falls silent.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string run_demo(const std::string& args)
{
    std::string out;
    FILE* p = popen((std::string(VELMARIK_BINARY) + " " + args + " 2>/dev/null").c_str(), "r");
    if (!p) return out;
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    pclose(p);
    return out;
}

// Start number 8: the intro cards and opening pictures with the first
// module, then the music credit card, the credits and the advertisement card
// with the second. The setup keys choose the Sound Blaster at 7000 Hz; the
// last of them comes at 5 s, after which the graphics start at once.
TEST(MusicDemoRun, RecordingLastsTheRunAndCarriesTheMusic)
{
    const std::string wav_path =
        ::testing::TempDir() + "velmarik_demo_" + std::to_string(::getpid()) + ".wav";
    const std::string out = run_demo("--headless --clock virtual --seed 1 --data " VELMARIK_TEST_DATA_DIR
                                     " --keys \"4.5:space 4.6:space 4.7:space 4.8:enter 5:n\" --record-audio " +
                                     wav_path + " 8");
    std::smatch m;
    ASSERT_TRUE(std::regex_search(out, m, std::regex("Total demo run time:  (?:(\\d+) minutes, )?(\\d+) seconds")))
        << out;
    const int demo_seconds = (m[1].matched ? 60 * std::stoi(m[1]) : 0) + std::stoi(m[2]);

    std::ifstream in(wav_path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    const std::string wav = s.str();
    std::remove(wav_path.c_str());
    ASSERT_GT(wav.size(), 44u);
    std::vector<int16_t> samples((wav.size() - 44) / 2);
    std::memcpy(samples.data(), wav.data() + 44, samples.size() * 2);
    const double seconds = double(samples.size()) / 2.0 / 48000.0;

    // The demo time counts whole seconds from the switch to graphics.
    EXPECT_GE(seconds, 5.0 + demo_seconds);
    EXPECT_LT(seconds, 5.0 + demo_seconds + 1.5);

    auto second_rms = [&](int sec) {
        double sum = 0.0;
        for (size_t i = size_t(sec) * 96000; i < size_t(sec + 1) * 96000; ++i) sum += double(samples[i]) * samples[i];
        return std::sqrt(sum / 96000.0);
    };
    for (int sec = 0; sec < 5; ++sec) EXPECT_EQ(second_rms(sec), 0.0) << "second " << sec;
    int first_music = -1;
    for (int sec = 5; sec + 1 < int(seconds); ++sec) {
        const double r = second_rms(sec);
        if (first_music < 0 && r > 0.0) first_music = sec;
        if (first_music >= 0) {
            EXPECT_GT(r, 300.0) << "second " << sec;
        }
    }
    // Three intro cards of 2 s each, with their fades, come first.
    EXPECT_GE(first_music, 5 + 6);
    EXPECT_LE(first_music, 5 + 20);
}

}  // namespace
