// Quoting names for messages.
#include "platform/quoted_name.h"

#include <locale.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <cwctype>
#include <vector>

// The user's character classes, from the environment at the first message;
// the C locale's when the environment names none that is installed.
static locale_t user_ctype = nullptr;

// Whether each byte of `text` belongs to a character that prints in the
// user's locale.
static std::vector<bool> printable_bytes(const std::string& text)
{
    if (!user_ctype) user_ctype = newlocale(LC_CTYPE_MASK, "", nullptr);
    if (!user_ctype) user_ctype = newlocale(LC_CTYPE_MASK, "C", nullptr);
    const locale_t callers = uselocale(user_ctype);
    std::vector<bool> printable(text.size(), false);
    if (MB_CUR_MAX == 1) {
        for (size_t i = 0; i < text.size(); ++i) printable[i] = std::isprint(static_cast<unsigned char>(text[i])) != 0;
    } else {
        std::mbstate_t state{};
        for (size_t i = 0; i < text.size();) {
            wchar_t c = 0;
            const size_t n = std::mbrtowc(&c, text.data() + i, text.size() - i, &state);
            // An invalid or unfinished sequence: its first byte alone is
            // escaped, and the next byte starts afresh.
            if (n == static_cast<size_t>(-1) || n == static_cast<size_t>(-2) || n == 0) {
                state = std::mbstate_t{};
                ++i;
                continue;
            }
            const bool prints = std::iswprint(static_cast<wint_t>(c)) != 0;
            for (size_t k = 0; k < n; ++k) printable[i + k] = prints;
            i += n;
        }
    }
    uselocale(callers);
    return printable;
}

// A byte that does not print, inside $'...', by the escape a shell reads
// back.
static std::string escaped(unsigned char c)
{
    switch (c) {
    case '\a':
        return "\\a";
    case '\b':
        return "\\b";
    case '\t':
        return "\\t";
    case '\n':
        return "\\n";
    case '\v':
        return "\\v";
    case '\f':
        return "\\f";
    case '\r':
        return "\\r";
    default: {
        char octal[5];
        std::snprintf(octal, sizeof octal, "\\%03o", c);
        return octal;
    }
    }
}

std::string quoted_name(const std::string& name)
{
    const std::vector<bool> printable = printable_bytes(name);
    bool unprintable = false;
    bool single_quotes = false;
    bool double_quote_specials = false;
    for (size_t i = 0; i < name.size(); ++i) {
        const char c = name[i];
        unprintable |= !printable[i];
        single_quotes |= c == '\'';
        double_quote_specials |= c == '"' || c == '$' || c == '`' || c == '\\' || c == '!';
    }
    if (single_quotes && !unprintable && !double_quote_specials) return "\"" + name + "\"";
    // Printable runs in '...', each run of other bytes in $'...', a single
    // quote as \' between them.
    std::string text = "'";
    bool in_dollar = false;
    for (size_t i = 0; i < name.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(name[i]);
        if (!printable[i]) {
            if (!in_dollar) text += "'$'";
            in_dollar = true;
            text += escaped(c);
            continue;
        }
        if (in_dollar) text += "''";
        in_dollar = false;
        if (c == '\'')
            text += "'\\''";
        else
            text += static_cast<char>(c);
    }
    return text + "'";
}

std::string outside_text(const std::string& text)
{
    for (const bool prints : printable_bytes(text))
        if (!prints) return quoted_name(text);
    return text;
}
