// "Starward Drift", the first module: D minor, 112 beats per minute at speed
// 6 (four rows a beat, 8.6 seconds a pattern). A pad-and-bell intro for the
// opening pictures, the theme in a 3+3+2 lilt over i-VI-III-VII, a bridge
// that turns to the dominant, a breakdown, and the theme again; the last
// pattern slows down and jumps back to the theme.
#include "mod_score.h"
#include "mod_synth.h"
#include "music_songs.h"

// Builds the song as ten patterns on four channels and returns it as a module. The pattern
// functions layer pads, bass, drums and a tune or bell figure bar by bar; compose_starward_drift()
// then fills the sample table and sets the playing order. Sample numbers start at 1 but table
// slots at 0, hence the minus one in every lookup by name. The jump in ending() relies on the
// third entry of that order being the pattern that resets the tempo.
enum : int { KICK = 1, SNARE, HAT, OPEN_HAT, CRASH, BASS, PAD_MINOR, PAD_MAJOR, LEAD, BELL, WHOOSH };
enum : int { DRUMS, LOW, CHORDS, TOP };  // channels

static const drum_kit kit{KICK, SNARE, HAT, OPEN_HAT, CRASH};
static const voice bass{LOW, BASS, BASS_C2};
static const voice lead{TOP, LEAD, LEAD_C2, 0, 0x52, 0x18, 0x02};
// Shares channel TOP with the lead, so only patterns without a melody, the two intros, use it.
static const voice bell{TOP, BELL, BELL_C2};
static const voice low_bell{DRUMS, BELL, BELL_C2};  // the breakdown has no drums

// One chord per bar: the helpers below index these lists from 0 to 3 without a bounds check, so
// each needs four.
static const std::vector<chord> home = chords("Dm Bb F C");
static const std::vector<chord> turn = chords("Dm Bb Gm A");
static const std::vector<chord> bridge_a = chords("Bb C Am Dm");
static const std::vector<chord> bridge_b = chords("Gm Bb C A");

using four = std::array<const char*, 4>;

static void drums(mod_pattern& p, const four& bars)
{
    // A null entry leaves that bar without drums.
    for (int b = 0; b < 4; ++b)
        if (bars[size_t(b)]) drum_bar(p, DRUMS, b, kit, bars[size_t(b)]);
}

static void basses(mod_pattern& p, const std::vector<chord>& cs, const four& bars)
{
    for (int b = 0; b < 4; ++b) bass_bar(p, bass, b, cs[size_t(b)], bars[size_t(b)]);
}

static void pads(mod_pattern& p, const std::vector<chord>& cs, int volume, int swell = 0)
{
    for (int b = 0; b < 4; ++b) pad_bar(p, CHORDS, PAD_MINOR, PAD_MAJOR, b, cs[size_t(b)], 0, volume, swell);
}

static void arps(mod_pattern& p, const voice& v, const std::vector<chord>& cs, const four& figures, int volume)
{
    for (int b = 0; b < 4; ++b)
        if (figures[size_t(b)]) arp_bar(p, v, b, cs[size_t(b)], figures[size_t(b)], volume);
}

// Sixteen characters a bar, one per row. The first bar has an R on rows 0, 3 and 6, which gives
// the 3+3+2 lilt.
static const four drive = {"R-.RO-R-R-.RO-F-", "R-.RO-R-R-.RO-F-", "R-.RO-R-R-.RO-F-", "R-.RO-R-R-.RFO-R"};
static const four groove = {"X.h.S.h.K.hKS.h.", "K.h.S.h.K.hKS.ho", "K.h.S.h.K.hKS.h.", "K.h.S.hKK.hKS.ho"};
// Differs from groove in the first bar, which opens on K instead of X, and in the last, where rows
// 10 to 15 become a run of S and s leading into the next pattern.
static const four groove_fill = {"K.h.S.h.K.hKS.h.", "K.h.S.h.K.hKS.ho", "K.h.S.h.K.hKS.h.", "K.h.S.h.K.SsSSSS"};

static mod_pattern intro(bool second)
{
    mod_pattern p{};
    // The first pass starts the pads at volume 8 with a swell of 1; the second starts at 34 with
    // none.
    pads(p, home, second ? 0x22 : 0x08, second ? 0 : 1);
    arps(p, bell, home, {"02345420", "02345420", "02345431", "13456531"}, second ? 0x22 : 0x18);
    if (second) {
        basses(p, home, {"R---------------", "R---------------", "R---------------", "R-------R---O-R-"});
        drums(p, {"..h...h...h...h.", "..h...h...h...h.", "..h...h...h...h.", "K...K...K...KsSS"});
    } else {
        // This pass has no drum bars, so their channel is free for the whooshes.
        put(p, 0, DRUMS, note_of(72, 72), WHOOSH);
        put(p, 32, DRUMS, note_of(79, 72), WHOOSH);
        // A slide acts only on rows that carry it, so it is repeated on all 31 rows after the
        // second whoosh.
        for (int row = 33; row < MOD_ROWS; ++row) put_effect(p, row, DRUMS, FX_SLIDE_DOWN, 0x01);  // a falling star
        set_tempo(p, 0, LOW, DRUMS, 6, 112);
    }
    return p;
}

// The number after each slash in a tune is a length in rows. The four bars fill the pattern: A4/6
// D5/6 C5/4 makes 16, and four such bars make 64.
static mod_pattern theme(const std::vector<chord>& cs, const four& beat, const std::string& tune, bool tempo)
{
    mod_pattern p{};
    // Needed where the song loops: ending() leaves the tempo at 80, and the repeat would otherwise
    // stay slow.
    if (tempo) set_tempo(p, 0, LOW, DRUMS, 6, 112);
    pads(p, cs, 0x1c);
    basses(p, cs, drive);
    drums(p, beat);
    melody(p, lead, tune);
    return p;
}

static mod_pattern bridge(const std::vector<chord>& cs, const four& beat, const std::string& tune)
{
    mod_pattern p{};
    pads(p, cs, 0x22);
    basses(p, cs, {"R--RR-O-R--RF-O-", "R--RR-O-R--RF-O-", "R--RR-O-R--RF-O-", "R--RR-O-RRRROOOO"});
    drums(p, beat);
    melody(p, lead, tune);
    return p;
}

static mod_pattern breakdown()
{
    mod_pattern p{};
    pads(p, home, 0x26);
    basses(p, home, {"R-------R-------", "R-------R-------", "R-------R-------", "R-------R---O---"});
    arps(p, low_bell, home, {"02345420", "02345420", "02345431", "13456531"}, 0x1c);
    melody(p, lead, "r/8 A4/4#24 D5/4#24  C5/16#24~v  r/8 A4/4#24 C5/4#24  E5/16#28~");
    return p;
}

// The theme's second half, slowing down in its last bar, then the jump back.
static mod_pattern ending()
{
    mod_pattern p = theme(turn, groove,
                          "A4/4 G4/1 A4/1 D5/4 E5/2 F5/4  F5/6~ E5/4 D5/2 C5/2 D5/2 "
                          " Bb4/4 D5/2 G5/10~>  A5/6~ E5/4 C#5/4 E5/2",
                          false);
    const int slower[] = {104, 96, 88, 80};
    // Values from 32 up set beats per minute and leave the ticks per row alone. They land on rows
    // 49, 53, 57 and 61, one row after each beat of the last bar.
    for (int i = 0; i < 4; ++i) put_effect(p, 49 + 4 * i, CHORDS, FX_SPEED, slower[i]);
    // The jump happens after its row has played, so row 63 lets the pattern finish. The 2 is a
    // position in m.order, not a pattern number, and skips both intros.
    put_effect(p, 63, LOW, FX_POSITION_JUMP, 2);
    return p;
}

mod_module compose_starward_drift()
{
    mod_module m;
    m.title = "Starward Drift";
    m.samples[KICK - 1] = named(synth_kick(), "kick", 64);
    m.samples[SNARE - 1] = named(synth_snare(), "snare", 46);
    m.samples[HAT - 1] = named(synth_hihat(false), "hihat", 22);
    m.samples[OPEN_HAT - 1] = named(synth_hihat(true), "open hihat", 24);
    m.samples[CRASH - 1] = named(synth_crash(), "crash+kick", 56);
    m.samples[BASS - 1] = named(synth_bass(), "bass", 46);
    m.samples[PAD_MINOR - 1] = named(synth_pad(true), "pad minor", 40);
    m.samples[PAD_MAJOR - 1] = named(synth_pad(false), "pad major", 40);
    m.samples[LEAD - 1] = named(synth_lead_soft(), "lead", 42);
    m.samples[BELL - 1] = named(synth_bell(), "bell", 36);
    m.samples[WHOOSH - 1] = named(synth_whoosh(), "whoosh", 40);
    // Slots from here on hold text only: the highest sample number is 11, in slot 10, so no note
    // plays them.
    m.samples[12].name = "Starward Drift";
    m.samples[13].name = MUSIC_COMPOSER_SAMPLE;
    m.samples[14].name = "Tarnex Group 1994";
    m.samples[16].name = "every sound computed";
    m.samples[17].name = "from scratch";

    m.patterns = {
        intro(false),
        intro(true),
        theme(home, groove, "A4/6 D5/6 C5/4  Bb4/6 A4/6 F4/4  A4/6 C5/4 F5/6~  E5/8~ D5/4 C5/4", true),
        theme(turn, groove_fill, "A4/6 D5/6 E5/4  F5/6 E5/6 D5/4  Bb4/6 D5/4 G5/6~>  E5/8~ C#5/4 A4/4", false),
        theme(home, groove,
              "A4/4 G4/1 A4/1 D5/4 E5/2 C5/4  Bb4/4 C5/2 A4/6~ F4/2 G4/2 "
              " A4/6 C5/4 F5/6*47  G5/4 E5/4~ D5/4 C5/2 D5/2",
              false),
        theme(turn, groove_fill,
              "A4/4 G4/1 A4/1 D5/4 E5/2 F5/4  F5/6~ E5/4 D5/2 C5/2 D5/2 "
              " Bb4/4 D5/2 G5/10~>  A5/6~v E5/4 C#5/4 E5/2",
              false),
        bridge(bridge_a, {"K.h.h.h.S.h.h.h.", "K.h.h.h.S.h.h.hK", "K.h.h.h.S.h.h.h.", "K.h.h.h.S.h.h.ho"},
               "D5/12~ C5/2 Bb4/2  C5/4 E5/12~  E5/6 A5/6~ G5/4  F5/16~v"),
        bridge(bridge_b, {"K.h.h.h.S.h.h.h.", "K.h.h.h.S.h.h.hK", "K.h.S.h.K.hKS.h.", "K.S.S.S.SsSsSSSS"},
               "G5/8~ F5/4 D5/4  F5/8~ D5/4 Bb4/4  C5/4 E5/4 G5/8~  E5/8~ C#5/8~v"),
        breakdown(),
        ending(),
    };
    // Entries index m.patterns. Pattern 4 plays twice, at position 4 and again at position 9 after
    // the breakdown. Inserting anything before position 2 means changing the jump in ending().
    m.order = {0, 1, 2, 3, 4, 5, 6, 7, 8, 4, 9};
    return m;
}
