// The two cards of the setup screen.
//
// Both hold each mixing-rate sample for its whole period (zero-order hold),
// as the card's converter did: the steps, and the images of the music they
// mirror above half the mixing rate, are the sound of 5000 or 7000 Hz
// playback. A smoothing interpolation would make the three Sound Blaster
// qualities sound alike and nothing like the era.
//
// Sound Blaster: mono, each sample cut to its top 8 bits, as the card's
// 8-bit converter took them.
//
// PC speaker: the speaker is only on or off; the players of the time drove
// it with pulses whose width followed the sample, at the mixing rate, which
// gives about 64 levels. The pulses are averaged over each sample; the mix
// is doubled first (the players' tables were loud and clipped), cut to 64
// levels, and passed through the speaker: a small cone that rolls off above
// a few kHz and cannot follow the bass.
#include "modplayer/sound_card.h"

#include <algorithm>
#include <cmath>

static constexpr int OUTPUT_RATE = 48000;
static constexpr int PWM_LEVELS = 64;
static constexpr float CONE_HZ = 3200.0f;  // the cone's roll-off
static constexpr float BASS_HZ = 180.0f;   // below this the cone hardly moves

sound_card sound_card_for_device(int16_t device)
{
    return device == 0 ? sound_card::pc_speaker : sound_card::sound_blaster;
}

void card_output_reset(card_output& out, sound_card card, int rate)
{
    out = card_output{};
    out.card = card;
    out.rate = std::clamp(rate, CARD_MIN_RATE, CARD_MAX_RATE);
    out.phase = OUTPUT_RATE;  // the first frame takes the first sample
}

int card_samples_needed(const card_output& out, int frames)
{
    if (frames <= 0) return 0;
    // Before each frame the phase moves on by the rate; a sample is taken
    // each time it reaches the output rate.
    return int((int64_t(out.phase) + int64_t(frames - 1) * out.rate) / OUTPUT_RATE);
}

// The card's level for one mixing-rate sample.
static int16_t card_level(sound_card card, int16_t sample)
{
    if (card == sound_card::sound_blaster) return int16_t((sample >> 8) * 256);
    const int loud = std::clamp(sample * 2, -32768, 32767);
    const int level = (loud + 32768) * PWM_LEVELS / 65536;  // 0..63, the pulse width
    return int16_t((2 * level - (PWM_LEVELS - 1)) * 32767 / (PWM_LEVELS - 1));
}

void card_convert(card_output& out, const int16_t* mix, int16_t* stereo, int frames)
{
    const float cone_k = 1.0f - std::exp(-6.2831853f * CONE_HZ / OUTPUT_RATE);
    const float bass_k = 1.0f - std::exp(-6.2831853f * BASS_HZ / OUTPUT_RATE);
    for (int i = 0; i < frames; ++i) {
        if (out.phase >= OUTPUT_RATE) {
            out.phase -= OUTPUT_RATE;
            out.held = card_level(out.card, *mix++);
        }
        out.phase += out.rate;
        int16_t v = out.held;
        if (out.card == sound_card::pc_speaker) {
            out.cone += cone_k * (float(out.held) - out.cone);
            out.drift += bass_k * (out.cone - out.drift);
            v = int16_t(std::clamp(std::lround((out.cone - out.drift) * 0.5f), -32768L, 32767L));
        }
        stereo[2 * i] = stereo[2 * i + 1] = v;
    }
}
