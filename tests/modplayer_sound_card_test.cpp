// The emulated cards behind the music player: the hold from the mixing rate
// to 48000 Hz takes exactly the mixing rate's samples however the platform
// slices its requests, the Sound Blaster keeps the top 8 bits, and the PC
// speaker cannot hold a steady level but passes the middle of the band.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "modplayer/sound_card.h"

namespace {

// Converts `frames` output frames in slices of `slice`, pulling from `input`.
std::vector<int16_t> convert(sound_card kind, int rate, const std::vector<int16_t>& input, int frames, int slice,
                             size_t* consumed)
{
    card_output out;
    card_output_reset(out, kind, rate);
    std::vector<int16_t> stereo(2 * size_t(frames));
    size_t at = 0;
    for (int done = 0; done < frames; done += slice) {
        const int n = std::min(slice, frames - done);
        const int need = card_samples_needed(out, n);
        EXPECT_LE(at + size_t(need), input.size());
        if (at + size_t(need) > input.size()) break;
        card_convert(out, input.data() + at, stereo.data() + 2 * done, n);
        at += size_t(need);
    }
    *consumed = at;
    return stereo;
}

TEST(SoundCard, HoldsEachSampleAndTakesTheRateWhateverTheSlices)
{
    std::vector<int16_t> ramp(60000);
    for (size_t i = 0; i < ramp.size(); ++i) ramp[i] = int16_t(i * 256);
    for (int rate : {4000, 5000, 7000, 15000, 22050, 48000}) {
        size_t whole_taken = 0;
        const std::vector<int16_t> whole = convert(sound_card::sound_blaster, rate, ramp, 48000, 48000, &whole_taken);
        EXPECT_EQ(whole_taken, size_t(rate)) << rate;
        for (int slice : {1, 7, 333, 1024}) {
            size_t taken = 0;
            EXPECT_EQ(convert(sound_card::sound_blaster, rate, ramp, 48000, slice, &taken), whole)
                << rate << "/" << slice;
            EXPECT_EQ(taken, size_t(rate));
        }
        // Sample k starts at output frame ceil(k * 48000 / rate).
        for (int k : {0, 1, 2, rate / 2, rate - 1}) {
            const size_t frame = size_t((int64_t(k) * 48000 + rate - 1) / rate);
            EXPECT_EQ(whole[2 * frame], int16_t((k * 256) & 0xff00)) << rate << " sample " << k;
            EXPECT_EQ(whole[2 * frame + 1], whole[2 * frame]);
        }
    }
}

TEST(SoundCard, SoundBlasterKeepsTheTopEightBits)
{
    const std::vector<int16_t> in = {0, 255, 256, 0x1234, -1, -256, -257, 32767, -32768};
    const std::vector<int16_t> want = {0, 0, 256, 0x1200, -256, -256, -512, 32512, -32768};
    size_t taken = 0;
    const std::vector<int16_t> out = convert(sound_card::sound_blaster, 48000, in, int(in.size()), 64, &taken);
    for (size_t i = 0; i < in.size(); ++i) EXPECT_EQ(out[2 * i], want[i]) << in[i];
}

TEST(SoundCard, SpeakerLetsASteadyLevelDieAwayButPassesATone)
{
    constexpr int rate = 7000;
    const std::vector<int16_t> steady(rate, 12000);
    std::vector<int16_t> tone(rate);
    for (int i = 0; i < rate; ++i) tone[size_t(i)] = int16_t(12000 * std::sin(2 * 3.14159265 * 1000.0 * i / rate));
    size_t taken = 0;
    const std::vector<int16_t> level = convert(sound_card::pc_speaker, rate, steady, 48000, 512, &taken);
    EXPECT_LT(std::abs(level[2 * 47999]), 200);
    const std::vector<int16_t> blaster = convert(sound_card::sound_blaster, rate, steady, 48000, 512, &taken);
    EXPECT_EQ(blaster[2 * 47999], 11776);

    const std::vector<int16_t> played = convert(sound_card::pc_speaker, rate, tone, 48000, 512, &taken);
    double sum = 0.0;
    for (size_t i = 48000; i < played.size(); i += 2) sum += double(played[i]) * played[i];
    EXPECT_GT(std::sqrt(sum / 24000.0), 4000.0);
}

TEST(SoundCard, DeviceZeroIsTheSpeakerAndEveryOtherNumberTheCard)
{
    EXPECT_EQ(sound_card_for_device(0), sound_card::pc_speaker);
    for (int16_t device : {7, 1, 3, -1, 255}) EXPECT_EQ(sound_card_for_device(device), sound_card::sound_blaster);
}

}  // namespace
