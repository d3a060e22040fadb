// Serialises a module in the ProTracker layout: title, 31 sample headers,
// order list, "M.K.", patterns of 64 rows x 4 channels x 4 bytes, then the
// signed 8-bit sample data.
#include "mod_format.h"

#include <cstdio>
#include <cstdlib>

// Amiga periods for finetune 0, C-1 .. B-3.
static const uint16_t periods[MOD_NOTES] = {
    856, 808, 762, 720, 678, 640, 604, 570, 538, 508, 480, 453, 428, 404, 381, 360, 339, 320,
    302, 285, 269, 254, 240, 226, 214, 202, 190, 180, 170, 160, 151, 143, 135, 127, 120, 113,
};

// Ends the program at once, so the put functions need no error result and a module that breaks a
// limit never reaches the caller as bytes.
[[noreturn]] static void fail(const char* what, const std::string& where)
{
    std::fprintf(stderr, "velmarik_gen: module \"%s\": %s\n", where.c_str(), what);
    std::exit(1);
}

// Pads with zero bytes up to width. Longer text would be cut, which is why titles and sample names
// are checked first.
static void put_text(std::vector<uint8_t>& out, const std::string& text, size_t width)
{
    for (size_t i = 0; i < width; ++i) out.push_back(i < text.size() ? uint8_t(text[i]) : 0);
}

// High byte first, as the Amiga stores words: 428 becomes 0x01, 0xAC. Bits above the lower 16 are
// lost, so callers must keep v within 65535.
static void put_word(std::vector<uint8_t>& out, uint32_t v)
{
    out.push_back(uint8_t(v >> 8));
    out.push_back(uint8_t(v));
}

static void put_sample_header(std::vector<uint8_t>& out, const mod_sample& s, const std::string& title)
{
    if (s.name.size() > 22) fail("sample name longer than 22 characters", title);
    // Lengths are stored in 2-byte words, so the size must be even, and 131070 / 2 = 65535 is the
    // most a word field holds.
    if (s.data.size() % 2 || s.data.size() > 131070) fail("sample length odd or above 128 KiB", title);
    if (s.volume > 64) fail("sample volume above 64", title);
    if (s.loop_length && (s.loop_start % 2 || s.loop_length % 2 || s.loop_start + s.loop_length > s.data.size()))
        fail("sample loop outside the sample or odd", title);
    put_text(out, s.name, 22);
    put_word(out, uint32_t(s.data.size() / 2));
    out.push_back(0);  // finetune
    out.push_back(s.volume);
    put_word(out, s.loop_start / 2);
    put_word(out, s.loop_length ? s.loop_length / 2 : 1);  // one word: no loop
}

static void put_cell(std::vector<uint8_t>& out, const mod_cell& c, const std::string& title)
{
    if (c.note >= MOD_NOTES || c.sample > MOD_SAMPLES || c.effect > 0xF)
        fail("note, sample or effect out of range", title);
    // Any negative note gives period 0, which stands for no note.
    const uint16_t period = c.note >= 0 ? periods[c.note] : 0;
    // The sample number is split around the 12-bit period. Note 12 (period 0x1AC) with sample 17
    // (0x11), effect 0xC and param 0x20 gives 0x11, 0xAC, 0x1C, 0x20.
    out.push_back(uint8_t((c.sample & 0xF0) | (period >> 8)));
    out.push_back(uint8_t(period));
    out.push_back(uint8_t((c.sample & 0x0F) << 4 | c.effect));
    out.push_back(c.param);
}

std::vector<uint8_t> mod_serialise(const mod_module& m)
{
    if (m.title.size() > 20) fail("title longer than 20 characters", m.title);
    if (m.order.empty() || m.order.size() > 128) fail("order list empty or longer than 128", m.title);
    if (m.patterns.empty() || m.patterns.size() > 64) fail("no patterns or more than 64", m.title);
    std::vector<uint8_t> out;
    put_text(out, m.title, 20);
    for (const mod_sample& s : m.samples) put_sample_header(out, s, m.title);
    out.push_back(uint8_t(m.order.size()));
    out.push_back(127);  // restart byte as ProTracker wrote it; the song loops by its own jump
    for (size_t i = 0; i < 128; ++i) {
        // All 128 places are written whatever the song's length. The unused ones name pattern 0,
        // which exists because an empty pattern list was refused above.
        const uint8_t p = i < m.order.size() ? m.order[i] : 0;
        if (p >= m.patterns.size()) fail("order list names a missing pattern", m.title);
        out.push_back(p);
    }
    put_text(out, "M.K.", 4);
    for (const mod_pattern& p : m.patterns)
        for (const auto& row : p)
            for (const mod_cell& c : row) put_cell(out, c, m.title);
    // Samples follow in header order with nothing between them; a reader finds each one by adding
    // up the lengths before it.
    for (const mod_sample& s : m.samples)
        for (int8_t v : s.data) out.push_back(uint8_t(v));
    return out;
}
