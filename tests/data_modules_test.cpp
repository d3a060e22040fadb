// The two generated modules, as any module player sees them: format,
// channels, names for the music credit card, length before the loop, and a
// render that is music (never silent for long, never clipping) on both sides
// of the loop.
#include <gtest/gtest.h>
#include <xmp.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct module_case {
    const char* name;
    const char* file;
    const char* title;
    double min_seconds, max_seconds;  // length before the song loops
};

const module_case modules[] = {
    {"First", "VELMARIK.06", "Starward Drift", 60.0, 150.0},
    {"Second", "VELMARIK.01", "Glass Horizon", 180.0, 300.0},
};

void PrintTo(const module_case& m, std::ostream* os) { *os << m.name << " (" << m.file << ")"; }

class ModuleTest : public ::testing::TestWithParam<module_case> {
protected:
    void SetUp() override
    {
        ctx = xmp_create_context();
        const std::string path = std::string(VELMARIK_TEST_DATA_DIR) + "/" + GetParam().file;
        ASSERT_EQ(xmp_load_module(ctx, path.c_str()), 0) << path;
        loaded = true;
    }
    void TearDown() override
    {
        if (started) xmp_end_player(ctx);
        if (loaded) xmp_release_module(ctx);
        xmp_free_context(ctx);
    }
    void start(int rate, int format)
    {
        ASSERT_EQ(xmp_start_player(ctx, rate, format), 0);
        started = true;
    }
    double total_seconds()
    {
        xmp_frame_info fi;
        xmp_get_frame_info(ctx, &fi);
        return fi.total_time / 1000.0;
    }

    xmp_context ctx = nullptr;
    bool loaded = false, started = false;
};

TEST_P(ModuleTest, IsAFourChannelProtrackerModuleWithTheCreditCardsNames)
{
    xmp_module_info info;
    xmp_get_module_info(ctx, &info);
    EXPECT_NE(std::string(info.mod->type).find("M.K."), std::string::npos) << info.mod->type;
    EXPECT_EQ(info.mod->chn, 4);
    EXPECT_EQ(info.mod->ins, 31);
    EXPECT_STREQ(info.mod->name, GetParam().title);
    bool composer = false;
    for (int i = 0; i < info.mod->ins; ++i) composer |= std::strcmp(info.mod->xxi[i].name, "by Jarek Solvane") == 0;
    EXPECT_TRUE(composer) << "no sample named \"by Jarek Solvane\"";
}

TEST_P(ModuleTest, LastsItsIntendedLengthBeforeLooping)
{
    start(44100, 0);
    EXPECT_GE(total_seconds(), GetParam().min_seconds);
    EXPECT_LE(total_seconds(), GetParam().max_seconds);
}

// The whole song and ten seconds past its loop, as a player renders it in
// stereo: no sample at full scale, no second of near-silence, and after the
// loop the song goes on somewhere past the intro.
TEST_P(ModuleTest, RendersMusicWithoutClippingOrSilenceAcrossTheLoop)
{
    constexpr int rate = 22050;
    start(rate, 0);
    const double song = total_seconds();
    std::vector<int16_t> second(2 * rate);
    long clipped = 0;
    double quietest = 1e9, loudest = 0.0;
    const int seconds = int(song) + 10;
    for (int s = 0; s < seconds; ++s) {
        ASSERT_EQ(xmp_play_buffer(ctx, second.data(), int(second.size() * sizeof(int16_t)), 0), 0) << "at " << s;
        double sum = 0.0;
        for (int16_t v : second) {
            clipped += v >= 32767 || v <= -32767;
            sum += double(v) * v;
        }
        const double rms = std::sqrt(sum / double(second.size()));
        quietest = std::min(quietest, rms);
        loudest = std::max(loudest, rms);
    }
    xmp_frame_info fi;
    xmp_get_frame_info(ctx, &fi);
    EXPECT_EQ(clipped, 0);
    EXPECT_GT(quietest, 200.0) << "a second of near-silence";
    EXPECT_LT(loudest, 16000.0);
    EXPECT_GE(fi.loop_count, 1);
    EXPECT_GT(fi.pos, 1) << "the loop went back to the intro";
}

INSTANTIATE_TEST_SUITE_P(Modules, ModuleTest, ::testing::ValuesIn(modules),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
