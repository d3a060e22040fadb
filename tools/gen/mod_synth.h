// The instruments, synthesised as signed 8-bit samples: drums from shaped
// noise and pitch sweeps, tonal instruments as sums of harmonics whose loop
// holds a whole number of cycles of every partial, so sustained notes loop
// without a click. Every noise source has a fixed seed.
#pragma once
#include "mod_format.h"

// The key each tonal instrument sounds at C-2 (as a MIDI note number), so
// the score can write real pitches. Drums are recorded to sound at C-3.
constexpr int BASS_C2 = 48;    // C3
constexpr int PAD_C2 = 48;     // C3, the chord's root
constexpr int LEAD_C2 = 60;    // C4
constexpr int BELL_C2 = 72;    // C5
constexpr int DRUM_NOTE = 24;  // C-3

mod_sample synth_kick();
mod_sample synth_snare();
mod_sample synth_hihat(bool open);
mod_sample synth_crash();          // crash cymbal over a kick
mod_sample synth_whoosh();         // a slow filtered-noise swell for section starts
mod_sample synth_bass();           // plucked, darkening saw; sustains
mod_sample synth_pad(bool minor);  // a soft chorused triad on its root; sustains
mod_sample synth_lead_soft();      // a mellow, triangle-like lead; sustains
mod_sample synth_lead_bright();    // a pulse lead with some shimmer; sustains
mod_sample synth_bell();           // a glassy bell that rings out
