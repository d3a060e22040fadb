// The palette: whole-table loads, range reads and clears through the DAC
// ports, the retrace wait and the two fades.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "graphics/screen.h"
#include "graphics/screenc.h"
#include "platform/pc/clock.h"
#include "platform/pc/sound.h"
#include "platform/pc/vga.h"
#include "support/display_refresh.h"
#include "support/test_machine.h"

namespace {

using palette = std::array<uint8_t, 768>;

// Every component distinct from its neighbours, all within 1..63.
palette ramp()
{
    palette p;
    for (int i = 0; i < 768; ++i) p[i] = static_cast<uint8_t>(1 + i % 63);
    return p;
}

palette dac()
{
    palette p;
    std::memcpy(p.data(), vga_dac(), 768);
    return p;
}

class PaletteTest : public ::testing::Test {
protected:
    void SetUp() override { reset_test_machine(); }
};

TEST_F(PaletteTest, SetpaletteLoadsAll256EntriesWhateverTheRange)
{
    const palette p = ramp();
    setpalette(p.data(), 0, 255);
    EXPECT_EQ(p, dac());
}

TEST_F(PaletteTest, ReadpaletteFillsOnlyTheEntriesOfItsRange)
{
    const palette p = ramp();
    setpalette(p.data(), 0, 255);

    palette read;
    read.fill(99);
    readpalette(0, 255, read.data());
    EXPECT_TRUE(std::equal(p.begin(), p.begin() + 765, read.begin()));
    EXPECT_EQ(99, read[765]);
    EXPECT_EQ(99, read[767]);

    read.fill(99);
    readpalette(250, 6, read.data());
    EXPECT_EQ(99, read[749]);
    EXPECT_TRUE(std::equal(p.begin() + 750, p.end(), read.begin() + 750));
}

TEST_F(PaletteTest, RangesOutsideTheTableAreIgnored)
{
    const palette p = ramp();
    setpalette(p.data(), 0, 255);
    struct range {
        int16_t start, count;
    };
    for (const range r : {range{10, 300}, range{-1, 5}, range{257, 0}, range{251, 6}, range{0, 257}}) {
        palette read;
        read.fill(99);
        readpalette(r.start, r.count, read.data());
        clrpalette(r.start, r.count);
        for (uint8_t value : read) ASSERT_EQ(99, value) << r.start << "+" << r.count;
        EXPECT_EQ(p, dac()) << r.start << "+" << r.count;
    }
}

TEST_F(PaletteTest, ClrpaletteBlanksItsRangeOnly)
{
    const palette p = ramp();
    setpalette(p.data(), 0, 255);
    clrpalette(250, 6);
    palette expected = p;
    std::fill(expected.begin() + 750, expected.end(), 0);
    EXPECT_EQ(expected, dac());

    clrpalette(0, 256);
    EXPECT_EQ(palette{}, dac());
}

TEST_F(PaletteTest, WaitvbiReturnsAtTheNextRetrace)
{
    const int64_t before = clock_now_ns();
    waitvbi();
    const int64_t after = clock_now_ns();
    waitvbi();
    const int64_t refresh = clock_now_ns() - after;
    EXPECT_GT(after, before);
    EXPECT_NEAR(REFRESH_SECONDS * 1e9, static_cast<double>(refresh), 1e6);
}

TEST_F(PaletteTest, FadepalinReachesTheTargetOfItsRangeOnly)
{
    palette target = ramp();
    target[0] = 0;
    target[1] = 1;
    target[2] = 63;
    palette before;
    before.fill(5);
    setpalette(before.data(), 0, 255);

    fadepalin(0, 255, target.data());
    palette expected = target;
    std::fill(expected.begin() + 765, expected.end(), 5);
    EXPECT_EQ(expected, dac());

    fadepalin(0, 256, target.data());
    EXPECT_EQ(target, dac());
}

TEST_F(PaletteTest, FadepaloutDarkensItsRangeOnly)
{
    const palette p = ramp();
    setpalette(p.data(), 0, 255);
    fadepalout(0, 128);
    palette expected = p;
    std::fill(expected.begin(), expected.begin() + 384, 0);
    EXPECT_EQ(expected, dac());

    // Fading out what is already black changes nothing.
    fadepalout(0, 128);
    EXPECT_EQ(expected, dac());
    fadepalout(0, 256);
    EXPECT_EQ(palette{}, dac());
}

// The DAC as it stands at each retrace. On the virtual clock the headless
// sound is rendered when a retrace wait moves the clock on, so a sound
// source sees the DAC as the fade left it after each pass.
class DacRecorder {
public:
    DacRecorder() { sound_set_source(&DacRecorder::record, this); }
    ~DacRecorder() { sound_set_source(nullptr, nullptr); }

    // The states seen, and the present one, with repeats merged.
    std::vector<palette> states() const
    {
        std::vector<palette> all = seen;
        all.push_back(dac());
        return merged(all);
    }

    static std::vector<palette> merged(const std::vector<palette>& all)
    {
        std::vector<palette> result;
        for (const palette& p : all)
            if (result.empty() || result.back() != p) result.push_back(p);
        return result;
    }

private:
    static void record(int16_t* out, int frames, void* user)
    {
        std::memset(out, 0, sizeof(int16_t) * 2 * static_cast<size_t>(frames));
        auto* self = static_cast<DacRecorder*>(user);
        palette p;
        std::memcpy(p.data(), self->dac_bytes, 768);
        self->seen.push_back(p);
    }

    const uint8_t* dac_bytes = vga_dac();
    std::vector<palette> seen;
};

// After pass n a component shows max(0, target - 64 + n): 0 stays black, 1
// appears in the last pass only, 63 climbs from pass 2 on.
TEST_F(PaletteTest, FadepalinRaisesEachComponentInItsLastPasses)
{
    palette target = ramp();
    target[0] = 0;
    target[1] = 1;
    target[2] = 63;
    palette start;
    start.fill(9);
    setpalette(start.data(), 0, 255);

    std::vector<palette> expected = {start};
    for (int n = 1; n <= 64; ++n) {
        palette p = start;
        for (int k = 0; k < 765; ++k) p[k] = static_cast<uint8_t>(std::max(0, target[k] - 64 + n));
        expected.push_back(p);
    }
    DacRecorder recorder;
    fadepalin(0, 255, target.data());
    EXPECT_EQ(DacRecorder::merged(expected), recorder.states());
    EXPECT_EQ(65u, recorder.states().size());
}

// After pass n a component shows min(start, 64 - n): the first pass changes
// nothing, 63 falls from pass 2 on, 1 goes black in the last pass.
TEST_F(PaletteTest, FadepaloutLowersTheBrightestComponentsFirst)
{
    palette start = ramp();
    start[3] = 0;
    start[4] = 1;
    start[5] = 63;
    setpalette(start.data(), 0, 255);

    std::vector<palette> expected = {start};
    for (int n = 1; n <= 64; ++n) {
        palette p = start;
        for (int k = 0; k < 768; ++k) p[k] = static_cast<uint8_t>(std::min<int>(start[k], 64 - n));
        expected.push_back(p);
    }
    DacRecorder recorder;
    fadepalout(0, 256);
    EXPECT_EQ(DacRecorder::merged(expected), recorder.states());
    EXPECT_EQ(64u, recorder.states().size());
}

// A fade ends with the load that follows its 64th retrace: 256 entries of
// four port writes, a microsecond each. Fading out reads the DAC first
// (769 port accesses), which the first retrace wait takes in.
TEST_F(PaletteTest, EachFadeTakes64RetracesAndItsLastLoad)
{
    const palette p = ramp();
    waitvbi();
    fadepalin(0, 256, p.data());
    EXPECT_EQ(clock_now_ns(), refresh_start_ns(65) + 1024000);
    fadepalout(0, 256);
    EXPECT_EQ(clock_now_ns(), refresh_start_ns(129) + 1024000);
}

}  // namespace
