// Which bytes print, in Windows' terms: the program's text is UTF-8 (its
// manifest's code page, and the console's while it runs), so each valid
// UTF-8 sequence of a character that prints is kept; an invalid or
// unfinished one, and every control character, is not.
#include "platform/host/printable.h"

#include <cwctype>

// The code point of the UTF-8 sequence at `at` and its length; 0 for an
// invalid or unfinished sequence.
static size_t decode(const std::string& text, size_t at, char32_t& c)
{
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    size_t n = lead < 0x80                   ? 1
               : lead >= 0xC2 && lead < 0xE0 ? 2
               : lead >= 0xE0 && lead < 0xF0 ? 3
               : lead >= 0xF0 && lead < 0xF5 ? 4
                                             : 0;
    if (n == 0 || at + n > text.size()) return 0;
    c = n == 1 ? lead : lead & (0x7F >> n);
    for (size_t k = 1; k < n; ++k) {
        if ((byte(at + k) & 0xC0) != 0x80) return 0;
        c = c << 6 | (byte(at + k) & 0x3F);
    }
    // Overlong forms, surrogates and what lies past Unicode are invalid.
    static const char32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
    if (c < least[n] || (c >= 0xD800 && c < 0xE000) || c > 0x10FFFF) return 0;
    return n;
}

std::vector<bool> printable_bytes(const std::string& text)
{
    std::vector<bool> printable(text.size(), false);
    for (size_t i = 0; i < text.size();) {
        char32_t c = 0;
        const size_t n = decode(text, i, c);
        if (n == 0) {
            ++i;
            continue;
        }
        // Past the 16 bits of Windows' wide characters, a character is
        // taken as printing.
        const bool prints = c < 0x10000 ? std::iswprint(static_cast<wint_t>(c)) != 0 : true;
        for (size_t k = 0; k < n; ++k) printable[i + k] = prints;
        i += n;
    }
    return printable;
}
