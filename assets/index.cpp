// The font maps (character to cell of the font's sprite sheet) and the text
// writers that draw a string into screenbuf with one sheet.
#include "assets/index.h"

#include <array>
#include <cstring>

#include "assets/sprite.h"
#include "graphics/screenbuf.h"

using font_map = std::array<int8_t, 128>;

// Space 0, then the ASCII run from ! to ; in order (! to / 1..15, digits
// 16..25, : 26, ; 27), ? 28 and the capitals 29..54.
static constexpr font_map font2_map = [] {
    font_map m{};
    for (int c = '!'; c <= ';'; ++c) m[c] = int8_t(c - ' ');
    m['?'] = 28;
    for (int c = 'A'; c <= 'Z'; ++c) m[c] = int8_t(29 + c - 'A');
    return m;
}();

static constexpr font_map font3_map = [] {
    font_map m{};
    m.fill(37);
    for (int c = 'A'; c <= 'Z'; ++c) m[c] = int8_t(c - 'A');
    for (int c = '1'; c <= '9'; ++c) m[c] = int8_t(26 + c - '1');
    m['0'] = 35;
    m['*'] = 36;
    return m;
}();

static constexpr font_map font4_map = [] {
    font_map m{};
    m.fill(62);
    for (int c = '0'; c <= '9'; ++c) m[c] = int8_t(c - '0');
    for (int c = 'A'; c <= 'Z'; ++c) m[c] = int8_t(10 + c - 'A');
    for (int c = 'a'; c <= 'z'; ++c) m[c] = int8_t(36 + c - 'a');
    const char punctuation[] = ",.!;:\"()[]*-'";
    for (int i = 0; punctuation[i] != 0; ++i) m[uint8_t(punctuation[i])] = int8_t(63 + i);
    return m;
}();

// Codes of 128 and more lie outside every table and print as a space.
static int16_t lookup(const font_map& map, char c, int16_t space)
{
    const uint8_t code = uint8_t(c);
    return code < map.size() ? map[code] : space;
}

static char to_capital(char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; }

int16_t font2_index(char c) { return lookup(font2_map, to_capital(c), 0); }

int16_t font3_index(char c) { return lookup(font3_map, to_capital(c), 37); }

int16_t font4_index(char c) { return lookup(font4_map, c, 62); }

static void write_with(sprite& sheet, int16_t (*index)(char), int16_t x, int16_t y, int16_t center, const char* text)
{
    const int16_t n = int16_t(std::strlen(text));
    int16_t left = center != 0 ? int16_t(x - n * sheet.width / 2) : x;
    for (const char* p = text; *p != 0; ++p) {
        sheet.put(index(*p), left, y, screenbuf);
        left = int16_t(left + sheet.width);
    }
}

void write2(int16_t x, int16_t y, int16_t center, const char* text)
{
    write_with(font2, font2_index, x, y, center, text);
}

void write3(int16_t x, int16_t y, int16_t center, const char* text)
{
    write_with(font3, font3_index, x, y, center, text);
}

void write4(int16_t x, int16_t y, int16_t center, const char* text)
{
    write_with(font4, font4_index, x, y, center, text);
}
