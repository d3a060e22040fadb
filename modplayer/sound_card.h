// The emulated sound hardware behind the music player: libxmp's mono mix at
// the mixing rate, made to sound like the chosen card, and held out to the
// platform's 48000 Hz stereo.
#pragma once
#include <cstdint>

enum class sound_card { sound_blaster, pc_speaker };

// The card for a setup device number: 0 is the PC speaker; 7, and every
// other number, a Sound Blaster.
sound_card sound_card_for_device(int16_t device);

// Mixing rates the conversion takes: libxmp renders no slower than 4000 Hz,
// and holding samples cannot go faster than the output.
constexpr int CARD_MIN_RATE = 4000;
constexpr int CARD_MAX_RATE = 48000;

struct card_output {
    sound_card card = sound_card::sound_blaster;
    int rate = 0;        // mixing rate, CARD_MIN_RATE..CARD_MAX_RATE
    int phase = 0;       // time since the held sample began, in 1/(48000 * rate) s
    int16_t held = 0;    // the card's current output level
    float cone = 0.0f;   // speaker: the cone's low-passed position
    float drift = 0.0f;  // speaker: the slow part the cone cannot follow
};

void card_output_reset(card_output& out, sound_card card, int rate);

// How many mixing-rate samples the next `frames` output frames consume.
int card_samples_needed(const card_output& out, int frames);

// Converts `frames` output frames, consuming card_samples_needed(out, frames)
// samples of `mix`, into interleaved stereo `stereo`.
void card_convert(card_output& out, const int16_t* mix, int16_t* stereo, int frames);
