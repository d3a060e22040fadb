// "Glass Horizon", the second module: A minor, 125 beats per minute at
// speed 6 (7.7 seconds a pattern). Intro, theme (i-VI-III-VII, then to the
// dominant), bridge, the theme varied, a solo over the descending
// i-VII-VI-V, a breakdown with bells, a two-bar build that breaks off early,
// then everything again a whole tone up in B minor. A turnaround back in A
// minor slows down and jumps to the theme.
#include "mod_score.h"
#include "mod_synth.h"
#include "music_songs.h"

// Composes the whole module in memory: compose_glass_horizon renders the instruments, builds each
// distinct pattern once and lists the playing order by pattern index. A pattern comes from a
// function that sets up a section with its chords and transposition, lets it write pads, bass,
// drums and a tune into its own grid, and returns that grid. The parts share four channels with
// one effect column per cell, so what one part writes limits where tempo changes, breaks and jumps
// can go. Notes and tempo carry over from pattern to pattern in playback, which makes the order
// matter.
enum : int { KICK = 1, SNARE, HAT, OPEN_HAT, CRASH, BASS, PAD_MINOR, PAD_MAJOR, LEAD, BELL, WHOOSH, SOFT_LEAD };
// The roles are not strict: whooshes and bells borrow DRUMS, and bells and a whoosh also appear on
// TOP.
enum : int { DRUMS, LOW, CHORDS, TOP };  // channels
constexpr int BPM = 125;

static const drum_kit kit{KICK, SNARE, HAT, OPEN_HAT, CRASH};

using four = std::array<const char*, 4>;

// One pattern's parts, all transposed alike.
struct section {
    // Needs one chord per bar, four in all, since the parts index it by bar without a check.
    std::vector<chord> harmony;
    int transpose = 0;
    mod_pattern p{};

    voice bass() const { return {LOW, BASS, BASS_C2, transpose}; }
    voice lead() const { return {TOP, LEAD, LEAD_C2, transpose, 0x62, 0x20, 0x02}; }
    // Compared with the lead, vibrato is slower (4 against 6), glide is slower and the fade runs
    // at half the rate.
    voice soft() const { return {TOP, SOFT_LEAD, LEAD_C2, transpose, 0x42, 0x18, 0x01}; }
    voice bell(int channel) const { return {channel, BELL, BELL_C2, transpose}; }

    void drums(const four& bars)
    {
        // A null bar is skipped, which leaves those rows of the channel free for another part.
        for (int b = 0; b < 4; ++b)
            if (bars[size_t(b)]) drum_bar(p, DRUMS, b, kit, bars[size_t(b)]);
    }
    void basses(const four& bars)
    {
        for (int b = 0; b < 4; ++b)
            if (bars[size_t(b)]) bass_bar(p, bass(), b, harmony[size_t(b)], bars[size_t(b)]);
    }
    void pads(int volume, int swell = 0)
    {
        for (int b = 0; b < 4; ++b)
            pad_bar(p, CHORDS, PAD_MINOR, PAD_MAJOR, b, harmony[size_t(b)], transpose, volume, swell);
    }
    void arps(int channel, const four& figures, int volume)
    {
        for (int b = 0; b < 4; ++b)
            if (figures[size_t(b)]) arp_bar(p, bell(channel), b, harmony[size_t(b)], figures[size_t(b)], volume);
    }
};

static const four main_bass = {"R--RO-R-R--RO-R-", "R--RO-R-R--RO-R-", "R--RO-R-R--RO-R-", "R--RO-R-F-F-O-R-"};
static const four solo_bass = {"R-RRO-RRR-RRO-RR", "R-RRO-RRR-RRO-RR", "R-RRO-RRR-RRO-RR", "R-RRO-RRF-FFO-OO"};
static const four groove = {"X.h.S.h.K.hKS.h.", "K.h.S.hKK.hKS.ho", "K.h.S.h.K.hKS.h.", "K.h.S.hKK.hKS.ho"};
static const four groove_fill = {"K.h.S.h.K.hKS.h.", "K.h.S.hKK.hKS.ho", "K.h.S.h.K.hKS.h.", "K.h.S.h.K.SsS.SS"};
static const four busy = {"X.hhS.hhK.hhS.hK", "K.hhS.hhK.hhS.ho", "K.hhS.hhK.hhS.hK", "K.hhS.hhK.SsSsSS"};
static const four half_time = {"X.h.h.h.S.h.h.h.", "K.h.h.hKS.h.h.ho", "K.h.h.h.S.h.h.h.", "K.h.h.hKS.SsS.SS"};

// theme recognises this list by its address, so pass home itself; a copy with the same chords
// would not restore the tempo.
static const std::vector<chord> home = chords("Am F C G");
static const std::vector<chord> to_dominant = chords("Am F G E");
static const std::vector<chord> bridge_a = chords("Dm G C Am");
static const std::vector<chord> bridge_b = chords("F G E E");
static const std::vector<chord> descent = chords("Am G F E");

static mod_pattern intro(bool second)
{
    section s{home};
    s.pads(second ? 0x22 : 0x08, second ? 0 : 1);
    s.arps(TOP, {"01234321", "01234321", "02354320", "13465431"}, second ? 0x24 : 0x1a);
    if (second) {
        s.basses({"R---------------", "R---------------", "R---------------", "R-------R-R-O-O-"});
        s.drums({"..h...h...h...h.", "..h...h...h...ho", "..h...h...h...h.", "K...K...K...KSSS"});
    } else {
        put(s.p, 0, DRUMS, note_of(72, 72), WHOOSH);
        // Four semitones above C-2, so this whoosh plays faster and shorter. The first lasts 2.6
        // seconds, about 22 rows of 0.12 seconds, and is over before row 32.
        put(s.p, 32, DRUMS, note_of(76, 72), WHOOSH);
        // Fits on these channels because the whoosh in row 0 carries no effect and the bass is
        // silent in this pattern.
        set_tempo(s.p, 0, LOW, DRUMS, 6, BPM);
    }
    return s.p;
}

// The theme over `harmony`; the first half (over `home`) restores speed and
// tempo, since the turnaround's jump lands there after slowing down.
static mod_pattern theme(const std::vector<chord>& harmony, int transpose, const four& beat, const std::string& tune)
{
    section s{harmony, transpose};
    // Works only while the bass and drum bars open with steps that carry no effect, such as 'R',
    // 'X' or 'K'; a soft 'k' in row 0 would collide with the tempo.
    if (&harmony == &home) set_tempo(s.p, 0, LOW, DRUMS, 6, BPM);
    s.pads(0x1a);
    s.basses(main_bass);
    s.drums(beat);
    melody(s.p, s.lead(), tune);
    return s.p;
}

static mod_pattern bridge(const std::vector<chord>& harmony, int transpose, const std::string& tune)
{
    section s{harmony, transpose};
    s.pads(0x22);
    s.basses({"R---R-O-R---F-O-", "R---R-O-R---F-O-", "R---R-O-R---F-O-", "R---R-O-RRRROOOO"});
    s.drums(half_time);
    melody(s.p, s.lead(), tune);
    return s.p;
}

static mod_pattern solo(int transpose, const std::string& tune)
{
    section s{descent, transpose};
    s.pads(0x18);
    s.basses(solo_bass);
    s.drums(busy);
    melody(s.p, s.lead(), tune);
    return s.p;
}

// Drums drop out; the bell takes their channel, the soft lead answers.
static mod_pattern breakdown(bool second)
{
    section s{second ? bridge_b : chords("F G Am Am")};
    s.pads(0x24);
    s.basses(
        {"R---------------", "R---------------", "R---------------", second ? "R-------R---O---" : "R---------------"});
    if (second) {
        // Bells take bars 0 and 1 of the drum channel and drums bars 2 and 3; the null entries
        // keep them apart.
        s.arps(DRUMS, {"01234321", "01234321", nullptr, nullptr}, 0x1c);
        s.drums({nullptr, nullptr, "K.......K.......", "K...K...K...K.K."});
        // The opening rest also cuts a lead note still sounding from the pattern before, as both
        // leads use TOP.
        melody(s.p, s.soft(), "r/8 A4/4#24 C5/4#24  B4/16#24~  r/4 G#4/4#28 B4/4#28 D5/4#28  E5/16#30~");
    } else {
        s.arps(DRUMS, {"01234321", "01234321", "02354320", "13465431"}, 0x1c);
        melody(s.p, s.soft(), "r/8 A4/4#20 C5/4#20  D5/16#20~v  r/8 C5/4#20 E5/4#20  A4/16#20~v");
    }
    return s.p;
}

// Two bars on the dominant: a snare roll, a rising whoosh, then a pattern
// break into the key change.
static mod_pattern build()
{
    section s{chords("E E E E")};
    // Calls pad_bar directly because pads would fill four bars and only two are played. The second
    // bar starts louder, at 32 against 16.
    pad_bar(s.p, CHORDS, PAD_MINOR, PAD_MAJOR, 0, s.harmony[0], 0, 0x10, 1);
    pad_bar(s.p, CHORDS, PAD_MINOR, PAD_MAJOR, 1, s.harmony[1], 0, 0x20, 1);
    s.basses({"R-R-R-R-R-R-R-R-", "RRRRRRRRRRRRRRRR", nullptr, nullptr});
    // Hits come every other row, then on each row from 16, with volume rising from 12 to 39. From
    // row 28 the retrigger needs the effect column, so the snare sounds at its default volume of
    // 48.
    for (int row = 0; row < 32; ++row) {
        if (row >= 28)
            put(s.p, row, DRUMS, DRUM_NOTE, SNARE, FX_EXTENDED, 0x93);  // retrigger: 32nds
        else if (row >= 16 || row % 2 == 0)
            put(s.p, row, DRUMS, DRUM_NOTE, SNARE, FX_SET_VOLUME, 0x0c + row);
    }
    put(s.p, 0, TOP, note_of(72, 72), WHOOSH);
    // At speed 6 this lowers the period by 2 * 5 * 31 = 310, from 428 at C-2 to 118, just short of
    // the tracker's top note at 113.
    for (int row = 1; row < 32; ++row) put_effect(s.p, row, TOP, FX_SLIDE_UP, 0x02);
    // Goes on CHORDS because DRUMS and TOP already have effects in row 31, while the pad's swell
    // ended at row 23.
    put_effect(s.p, 31, CHORDS, FX_PATTERN_BREAK, 0);
    return s.p;
}

// Back in A minor after the B minor return: bVII to V, slowing, then the
// jump back to the theme.
static mod_pattern turnaround()
{
    section s{chords("G G E E")};
    s.pads(0x1c);
    s.basses(main_bass);
    s.drums({"K.h.S.h.K.hKS.h.", "K.h.S.hKK.hKS.ho", "K.h.S.h.K.hKS.h.", "K.S.S.S.SsSsSSSS"});
    melody(s.p, s.lead(), "D5/8~ B4/4 G4/4  F5/8~ D5/4 B4/4  G#4/4 B4/4 D5/4 E5/4  G#5/16~v");
    const int slower[] = {118, 110, 102, 94};
    // Rows 49, 53, 57 and 61 sit one row after each beat, because row 48 already holds the pad's
    // attack volume.
    for (int i = 0; i < 4; ++i) put_effect(s.p, 49 + 4 * i, CHORDS, FX_SPEED, slower[i]);
    // The jump counts places in m.order, where 2 is TA1, so a loop skips both intro patterns.
    // Change it if the start of the order changes.
    put_effect(s.p, 63, CHORDS, FX_POSITION_JUMP, 2);
    return s.p;
}

// Extra spaces only separate the bars. A5 is the highest pitch the tunes can use: two semitones up
// it becomes 83, which is note 35, the last one note_of accepts on the lead.
static const char* const A1 =
    "A4/4 C5/2 E5/6 D5/2 C5/2  C5/6~ A4/2 F4/4 A4/2 C5/2  E5/8~ G5/4 E5/2 D5/2  D5/10~v B4/2 G4/4";
static const char* const A2 =
    "A4/4 C5/2 E5/4 A5/6~  G5/2 F5/4 E5/2 C5/6~ A4/2  B4/4 D5/2 G5/6~ F5/2 E5/2  G#5/8~> E5/4 B4/4";
static const char* const A1V =
    "A4/2 B4/2 C5/2 E5/6~ D5/2 C5/2  C5/4*59 A4/2 C5/2 F5/6~ E5/2 "
    " E5/4 G5/2 A5/4~ G5/2 E5/2 D5/2  D5/8~ G4/2 B4/2 D5/2 F5/2";
static const char* const A2V =
    "E5/4 C5/2 E5/4 A5/6~  A5/2 G5/2 F5/4~ E5/2 C5/4 A4/2 "
    " B4/2 D5/2 G5/4 F5/2 G5/2 A5/4~  G#5/8~v E5/2 D5/2 B4/4";
// In B2 the mark *59 adds 5 and 9 semitones to B4, giving E and G#, so one channel spells out the
// E major chord.
static const char* const B1 = "F5/8~ E5/4 D5/4  D5/6 B4/2 D5/8~  E5/8~ G5/4 E5/4  C5/12~v B4/2 C5/2";
static const char* const B2 = "A5/8~ G5/4 F5/4  G5/8~ F5/4 D5/4  E5/8~ G#4/4 B4/4  B4/16*59";
static const char* const C1 =
    "E5/2 A5/2 E5/2 C5/2 A4/4 C5/2 E5/2  D5/2 G5/2 D5/2 B4/2 G4/4 B4/2 D5/2 "
    " C5/2 F5/2 A5/4~ G5/2 F5/2 E5/2 D5/2  B4/6*59 G#5/6~ B4/4";
static const char* const C2 =
    "A5/8~ G5/2 A5/2 E5/4  G5/8~ F5/2 G5/2 D5/4  F5/4 E5/2 F5/2 A5/4~ C5/4 "
    " B4/4 D5/2 E5/2 G#5/8~v";
static const char* const C1V =
    "A4/2 C5/2 E5/2 A5/2 G5/2 E5/2 C5/2 E5/2  G4/2 B4/2 D5/2 G5/2 F5/2 D5/2 B4/2 D5/2 "
    " F4/2 A4/2 C5/2 F5/2 A5/4~ G5/2 F5/2  B4/4*59 D5/4 E5/2 G#5/6~";
static const char* const C2V =
    "A5/6~ E5/2 G5/4 A5/4  G5/6~ D5/2 F5/4 G5/4  A5/4 G5/2 F5/2 E5/2 F5/2 A5/4~ "
    " G#5/8~ B4/2 D5/2 E5/4";

mod_module compose_glass_horizon()
{
    mod_module m;
    m.title = "Glass Horizon";
    // Sample numbers start at 1, as 0 in a cell means no sample, so each instrument sits one slot
    // below its number.
    m.samples[KICK - 1] = named(synth_kick(), "kick", 64);
    m.samples[SNARE - 1] = named(synth_snare(), "snare", 48);
    m.samples[HAT - 1] = named(synth_hihat(false), "hihat", 22);
    m.samples[OPEN_HAT - 1] = named(synth_hihat(true), "open hihat", 24);
    m.samples[CRASH - 1] = named(synth_crash(), "crash+kick", 56);
    m.samples[BASS - 1] = named(synth_bass(), "bass", 48);
    m.samples[PAD_MINOR - 1] = named(synth_pad(true), "pad minor", 40);
    m.samples[PAD_MAJOR - 1] = named(synth_pad(false), "pad major", 40);
    m.samples[LEAD - 1] = named(synth_lead_bright(), "lead", 46);
    m.samples[BELL - 1] = named(synth_bell(), "glass bell", 36);
    m.samples[WHOOSH - 1] = named(synth_whoosh(), "whoosh", 40);
    m.samples[SOFT_LEAD - 1] = named(synth_lead_soft(), "soft lead", 40);
    // These slots get a name but no sound; trackers show the names as a list, which makes them a
    // place for text.
    m.samples[13].name = "Glass Horizon";
    m.samples[14].name = MUSIC_COMPOSER_SAMPLE;
    m.samples[15].name = "Tarnex Group 1994";
    m.samples[17].name = "every sound computed";
    m.samples[18].name = "from scratch";

    // Each name is the index of its pattern in m.patterns below, so the two lists must keep the
    // same order and length.
    enum : uint8_t {
        I1,
        I2,
        TA1,
        TA2,
        TA1V,
        TA2V,
        TB1,
        TB2,
        TC1,
        TC2,
        TD1,
        TD2,
        BUILD,
        TURN,
        UA1,
        UA2,
        UA1V,
        UA2V,
        UB1,
        UB2,
        UC1,
        UC2,
        UC1V,
        UC2V
    };
    m.patterns = {
        intro(false),
        intro(true),
        theme(home, 0, groove, A1),
        theme(to_dominant, 0, groove_fill, A2),
        theme(home, 0, groove, A1V),
        theme(to_dominant, 0, groove_fill, A2V),
        bridge(bridge_a, 0, B1),
        bridge(bridge_b, 0, B2),
        solo(0, C1),
        solo(0, C2),
        breakdown(false),
        breakdown(true),
        build(),
        turnaround(),
        theme(home, 2, groove, A1),
        theme(to_dominant, 2, groove_fill, A2),
        theme(home, 2, groove, A1V),
        theme(to_dominant, 2, groove_fill, A2V),
        bridge(bridge_a, 2, B1),
        bridge(bridge_b, 2, B2),
        solo(2, C1),
        solo(2, C2),
        solo(2, C1V),
        solo(2, C2V),
    };
    // Patterns may repeat, as TA1V and TA2 do, at no extra storage. TURN comes last because it
    // jumps back, and BUILD stands right before UA1 because its break leads into the next entry.
    m.order = {I1,    I2,  TA1, TA2,  TA1V, TA2V, TB1, TB2, TA1V, TA2,  TC1,  TC2,  TD1,  TD2,
               BUILD, UA1, UA2, UA1V, UA2V, UB1,  UB2, UC1, UC2,  UC1V, UC2V, UA1V, UA2V, TURN};
    return m;
}
