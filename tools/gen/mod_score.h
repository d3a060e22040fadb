// Writing music into patterns: a melody notation, drum bars, bass lines,
// pad chords and broken-chord arpeggios. A pattern is four bars of 4/4 at
// four rows a beat; pitches are real (MIDI numbers), mapped to the tracker's
// notes through the key each instrument sounds at C-2.
#pragma once
#include <string>
#include <vector>

#include "mod_format.h"

constexpr int ROWS_PER_BAR = 16;

struct chord {
    int root;  // pitch class, C = 0
    bool minor;
};

// "Am F C G" -> four chords (sharps "F#", flats "Bb", minor "m").
std::vector<chord> chords(const std::string& names);

// The tracker note of `midi` on an instrument that sounds `c2_midi` at C-2.
int8_t note_of(int midi, int c2_midi);

// Writes a cell (note -1 for an effect alone). Writing a second, different
// effect into a cell is a composing mistake and stops the generator.
void put(mod_pattern& p, int row, int ch, int8_t note, int sample, int effect = 0, int param = 0);
void put_effect(mod_pattern& p, int row, int ch, int effect, int param);

// A melody from `row` on, each token a pitch ("A4", "C#5", "Bb3") or "r"
// (rest), then "/rows", then marks:
//   ~   vibrato on the held rows (from the note's third row)
//   v   fade on the held rows (with ~: vibrato and fade together)
//   >   glide from the previous note (tone portamento, no new attack)
//   *xy arpeggio of +x and +y semitones over the whole note
//   #vv volume (hex) at the attack
//   !   staccato: silenced after its first row
struct voice {
    int channel;
    int sample;
    int c2_midi;
    int transpose = 0;
    int vibrato = 0x52;  // 4xy: speed, depth
    int glide = 0x18;    // 3xx speed
    int fade = 0x02;     // Axy down-slide for "v"
};
void melody(mod_pattern& p, const voice& v, const std::string& text, int row = 0);

// A drum bar of 16 steps: K kick, k soft kick, S snare, s ghost snare, h hat,
// H accented hat, o open hat, X crash, . rest.
struct drum_kit {
    int kick, snare, hat, open_hat, crash;
};
void drum_bar(mod_pattern& p, int ch, int bar, const drum_kit& kit, const std::string& steps);

// Bass figures over one bar. Each letter is a step of the bar's rhythm, in
// 16 steps: R root, O octave up, F fifth, T third, - hold, . rest (cut).
void bass_bar(mod_pattern& p, const voice& v, int bar, const chord& c, const std::string& steps);

// One chord of the pad at the bar's start (its root folded into E3..D#4),
// with the attack volume (hex); `swell` slides the volume up by that much per
// tick over the first half bar (0 for none).
void pad_bar(mod_pattern& p, int ch, int minor_sample, int major_sample, int bar, const chord& c, int transpose,
             int volume, int swell = 0);

// A broken chord in eighths: each digit of `figure` (eight of them) picks a
// chord tone from root, third, fifth, then the same an octave up and the root
// two octaves up (0..6). Off-beats sound quieter, like an echo.
void arp_bar(mod_pattern& p, const voice& v, int bar, const chord& c, const std::string& figure, int volume);

// Speed (ticks per row) and tempo (beats per minute) at `row`, in the effect
// columns of two channels.
void set_tempo(mod_pattern& p, int row, int speed_channel, int tempo_channel, int speed, int bpm);

// A sample with its name and default volume, for the module's sample table.
mod_sample named(mod_sample s, const char* name, int volume);
