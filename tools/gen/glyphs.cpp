// Reading the text-row glyph designs.
#include "glyphs.h"

#include <cstring>

bool glyph_bit(const char* const* rows, int r, int c)
{
    const char* row = rows[r];
    return c >= 0 && int(std::strlen(row)) > c && row[c] == '#';
}
