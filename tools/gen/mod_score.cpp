// The composing helpers. Every mistake (a note out of the tracker's range, a
// melody running past the pattern, two effects in one cell) stops the
// generator with a message, since the music is fixed at build time.
#include "mod_score.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "mod_synth.h"

// Turns short text notations into cells of a pattern that the caller passes in by reference. The
// helpers work out a pitch as a MIDI number, convert it with note_of and write through put, which
// hands effects on to put_effect, where a second, different effect in one cell is refused. Rows
// count from the pattern's start, so bar b begins at row 16 * b. Nothing is kept between calls,
// but parts written to the same channel meet in the pattern and can collide there. A failed check
// exits the process, so the code after it may rely on the condition.
[[noreturn]] static void fail(const std::string& what)
{
    std::fprintf(stderr, "velmarik_gen: score: %s\n", what.c_str());
    std::exit(1);
}

// Advances i past the letter and accidental it reads, so the caller goes on parsing from there.
static int pitch_class(const std::string& s, size_t& i)
{
    static const int letters[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    if (i >= s.size() || s[i] < 'A' || s[i] > 'G') fail("bad pitch in \"" + s + "\"");
    int pc = letters[s[i++] - 'A'];
    if (i < s.size() && s[i] == '#')
        ++pc, ++i;
    else if (i < s.size() && s[i] == 'b')
        --pc, ++i;
    // Adding 12 first keeps flats from going negative: "Cb" is 0 - 1 = -1 and becomes 11, while
    // "B#" is 12 and becomes 0.
    return (pc + 12) % 12;
}

std::vector<chord> chords(const std::string& names)
{
    std::vector<chord> out;
    std::istringstream in(names);
    std::string name;
    while (in >> name) {
        size_t i = 0;
        const int root = pitch_class(name, i);
        const bool minor = i < name.size() && name[i] == 'm';
        // Root and optional "m" must use up the whole name: "Am" has i = 1 and 1 + 1 = 2, its
        // size, while "Am7" stops here.
        if (i + (minor ? 1 : 0) != name.size()) fail("bad chord \"" + name + "\"");
        out.push_back({root, minor});
    }
    return out;
}

int8_t note_of(int midi, int c2_midi)
{
    // C-2 is note 12, counted from C-1 as 0. A4 (69) on an instrument that sounds 60 at C-2 gives
    // 69 - 60 + 12 = 21.
    const int n = midi - c2_midi + 12;
    if (n < 0 || n >= MOD_NOTES) fail("note " + std::to_string(midi) + " outside the tracker's three octaves");
    return int8_t(n);
}

void put_effect(mod_pattern& p, int row, int ch, int effect, int param)
{
    if (row < 0 || row >= MOD_ROWS) fail("row " + std::to_string(row) + " outside the pattern");
    mod_cell& c = p[size_t(row)][size_t(ch)];
    // Effect 0 with parameter 0 counts as an empty cell. Writing the same effect and parameter
    // twice is accepted, so parts may overlap where they agree.
    const bool empty = c.effect == 0 && c.param == 0;
    if (!empty && (c.effect != effect || c.param != param))
        fail("two effects in row " + std::to_string(row) + ", channel " + std::to_string(ch));
    c.effect = uint8_t(effect);
    c.param = uint8_t(param);
}

void put(mod_pattern& p, int row, int ch, int8_t note, int sample, int effect, int param)
{
    // The row is checked here as well because the cell is indexed before put_effect runs. The
    // channel is not checked, so callers must pass a valid one.
    if (row < 0 || row >= MOD_ROWS) fail("row " + std::to_string(row) + " outside the pattern");
    mod_cell& c = p[size_t(row)][size_t(ch)];
    if (note >= 0) {
        c.note = note;
        c.sample = uint8_t(sample);
    }
    // Without an effect the cell's effect column is left alone, so a note can join an effect
    // written earlier, such as a tempo change.
    if (effect || param) put_effect(p, row, ch, effect, param);
}

static int parse_hex(const std::string& s, size_t& i, int digits)
{
    int v = 0;
    for (int d = 0; d < digits; ++d, ++i) {
        if (i >= s.size() || !std::isxdigit(static_cast<unsigned char>(s[i]))) fail("bad hex in \"" + s + "\"");
        v = v * 16 + (std::isdigit(static_cast<unsigned char>(s[i])) ? s[i] - '0' : std::tolower(s[i]) - 'a' + 10);
    }
    return v;
}

void melody(mod_pattern& p, const voice& v, const std::string& text, int row)
{
    std::istringstream in(text);
    std::string tok;
    while (in >> tok) {
        size_t i = 0;
        int midi = -1;
        if (tok[0] == 'r') {
            ++i;
        } else {
            const int pc = pitch_class(tok, i);
            if (i >= tok.size() || !std::isdigit(static_cast<unsigned char>(tok[i])))
                fail("no octave in \"" + tok + "\"");
            // MIDI puts C4 at 60, hence the octave plus one: "A4" gives 12 * 5 + 9 = 69 before
            // transposing.
            midi = 12 * (tok[i++] - '0' + 1) + pc + v.transpose;
        }
        if (i >= tok.size() || tok[i] != '/') fail("no length in \"" + tok + "\"");
        ++i;
        int rows = 0;
        while (i < tok.size() && std::isdigit(static_cast<unsigned char>(tok[i]))) rows = rows * 10 + tok[i++] - '0';
        // Also catches a missing length, since "A4/" leaves rows at 0. A note may end exactly at
        // the pattern's last row.
        if (rows <= 0 || row + rows > MOD_ROWS) fail("\"" + tok + "\" runs past the pattern");
        bool vibrato = false, fade = false, glide = false, staccato = false;
        int arpeggio = -1, volume = -1;
        // A '#' here is a volume, not a sharp, because the pitch has already been read: "C#5/4#30"
        // holds one of each.
        while (i < tok.size()) {
            const char m = tok[i++];
            if (m == '~')
                vibrato = true;
            else if (m == 'v')
                fade = true;
            else if (m == '>')
                glide = true;
            else if (m == '!')
                staccato = true;
            else if (m == '*')
                arpeggio = parse_hex(tok, i, 2);
            else if (m == '#')
                volume = parse_hex(tok, i, 2);
            else
                fail("bad mark in \"" + tok + "\"");
        }
        // A tracker note sounds until something stops it, so a rest has to set the volume to 0.
        // Marks on a rest are parsed but have no effect.
        if (midi < 0) {
            put_effect(p, row, v.channel, FX_SET_VOLUME, 0);
            row += rows;
            continue;
        }
        const int8_t note = note_of(midi, v.c2_midi);
        // The first row has room for one effect, so glide wins over arpeggio, and arpeggio over
        // volume. Sample 0 lets the sounding note slide on without a restart.
        if (glide)
            put(p, row, v.channel, note, 0, FX_TONE_PORTA, v.glide);
        else if (arpeggio >= 0)
            put(p, row, v.channel, note, v.sample, FX_ARPEGGIO, arpeggio);
        else if (volume >= 0)
            put(p, row, v.channel, note, v.sample, FX_SET_VOLUME, volume);
        else
            put(p, row, v.channel, note, v.sample);
        // The held rows take one effect each, with staccato first, then arpeggio. "D5/10~v" gets
        // vibrato on rows 2 and 3 and vibrato with fade on rows 4 to 9.
        for (int r = row + 1; r < row + rows; ++r) {
            if (staccato) {
                if (r == row + 1) put_effect(p, r, v.channel, FX_SET_VOLUME, 0);
            } else if (arpeggio >= 0) {
                put_effect(p, r, v.channel, FX_ARPEGGIO, arpeggio);
            } else if (vibrato && r >= row + 2) {
                if (fade && r >= row + 4)
                    put_effect(p, r, v.channel, FX_VIBRATO_VOLSLIDE, v.fade);
                else
                    put_effect(p, r, v.channel, FX_VIBRATO, r == row + 2 ? v.vibrato : 0);
            } else if (fade && !vibrato && r >= row + 2) {
                put_effect(p, r, v.channel, FX_VOLSLIDE, v.fade);
            } else if (glide) {
                // With "~>" the glide fills only the note's first two rows, as vibrato takes over
                // from the third.
                put_effect(p, r, v.channel, FX_TONE_PORTA, 0);
            }
        }
        row += rows;
    }
}

void drum_bar(mod_pattern& p, int ch, int bar, const drum_kit& kit, const std::string& steps)
{
    if (steps.size() != ROWS_PER_BAR) fail("drum bar \"" + steps + "\" is not 16 steps");
    for (int s = 0; s < ROWS_PER_BAR; ++s) {
        const int row = bar * ROWS_PER_BAR + s;
        switch (steps[size_t(s)]) {
        case 'K':
            put(p, row, ch, DRUM_NOTE, kit.kick);
            break;
        case 'k':
            put(p, row, ch, DRUM_NOTE, kit.kick, FX_SET_VOLUME, 0x28);
            break;
        case 'S':
            put(p, row, ch, DRUM_NOTE, kit.snare);
            break;
        case 's':
            put(p, row, ch, DRUM_NOTE, kit.snare, FX_SET_VOLUME, 0x14);
            break;
        case 'h':
            put(p, row, ch, DRUM_NOTE, kit.hat);
            break;
        case 'H':
            put(p, row, ch, DRUM_NOTE, kit.hat, FX_SET_VOLUME, 0x30);
            break;
        case 'o':
            put(p, row, ch, DRUM_NOTE, kit.open_hat);
            break;
        case 'X':
            put(p, row, ch, DRUM_NOTE, kit.crash);
            break;
        // Writes nothing, so the previous drum rings on, unlike '.' in bass_bar, which cuts the
        // note.
        case '.':
            break;
        default:
            fail("bad drum step in \"" + steps + "\"");
        }
    }
}

// The chord tone `index` (0..6: root, third, fifth, again an octave up, root
// two octaves up) above `root`.
static int chord_tone(const chord& c, int root, int index)
{
    const int steps[] = {0, c.minor ? 3 : 4, 7};
    return root + 12 * (index / 3) + steps[index % 3];
}

// The chord's root placed in the octave from `low`.
static int fold(int pitch_class, int low) { return low + ((pitch_class - low) % 12 + 12) % 12; }

void bass_bar(mod_pattern& p, const voice& v, int bar, const chord& c, const std::string& steps)
{
    if (steps.size() != ROWS_PER_BAR) fail("bass bar \"" + steps + "\" is not 16 steps");
    // Folding happens after transposing, so a root can drop instead of rise: D (2) lands on 50,
    // but two semitones up it is E and lands on 40.
    const int root = fold(c.root + v.transpose, 40);  // E2 .. D#3
    for (int s = 0; s < ROWS_PER_BAR; ++s) {
        const int row = bar * ROWS_PER_BAR + s;
        int midi = -1;
        switch (steps[size_t(s)]) {
        case 'R':
            midi = root;
            break;
        case 'O':
            midi = root + 12;
            break;
        case 'F':
            midi = root + 7;
            break;
        case 'T':
            midi = root + (c.minor ? 3 : 4);
            break;
        case '.':
            put_effect(p, row, v.channel, FX_SET_VOLUME, 0);
            break;
        case '-':
            break;
        default:
            fail("bad bass step in \"" + steps + "\"");
        }
        if (midi >= 0) put(p, row, v.channel, note_of(midi, v.c2_midi), v.sample);
    }
}

void pad_bar(mod_pattern& p, int ch, int minor_sample, int major_sample, int bar, const chord& c, int transpose,
             int volume, int swell)
{
    const int row = bar * ROWS_PER_BAR;
    const int root = fold(c.root + transpose, 52);  // E3 .. D#4
    put(p, row, ch, note_of(root, PAD_C2), c.minor ? minor_sample : major_sample, FX_SET_VOLUME, volume);
    // Starts one row late because the first row's effect column holds the attack volume. Slides
    // skip a row's first tick, so at speed 6 a swell of 1 adds 7 * 5 = 35.
    if (swell)
        for (int r = row + 1; r < row + ROWS_PER_BAR / 2; ++r) put_effect(p, r, ch, FX_VOLSLIDE, swell << 4);
}

void arp_bar(mod_pattern& p, const voice& v, int bar, const chord& c, const std::string& figure, int volume)
{
    if (figure.size() != 8) fail("arpeggio \"" + figure + "\" is not eight steps");
    // With roots from 60 to 71 and tones up to 24 higher, pitches span 60 to 95, exactly the three
    // octaves of an instrument that sounds 72 at C-2.
    const int root = fold(c.root + v.transpose, 60);  // C4 .. B4
    for (int s = 0; s < 8; ++s) {
        const int index = figure[size_t(s)] - '0';
        if (index < 0 || index > 6) fail("bad arpeggio step in \"" + figure + "\"");
        const int midi = chord_tone(c, root, index);
        put(p, bar * ROWS_PER_BAR + 2 * s, v.channel, note_of(midi, v.c2_midi), v.sample, FX_SET_VOLUME,
            s % 2 ? volume * 5 / 8 : volume);
    }
}

void set_tempo(mod_pattern& p, int row, int speed_channel, int tempo_channel, int speed, int bpm)
{
    // Both use the same effect: players read parameters below 0x20 as speed and higher ones as
    // tempo. The two channels must have no other effect in this row.
    put_effect(p, row, speed_channel, FX_SPEED, speed);
    put_effect(p, row, tempo_channel, FX_SPEED, bpm);
}

mod_sample named(mod_sample s, const char* name, int volume)
{
    s.name = name;
    s.volume = uint8_t(volume);
    return s;
}
