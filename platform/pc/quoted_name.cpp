// Quoting names for messages.
#include "platform/pc/quoted_name.h"

#include "platform/host/printable.h"

#include <cctype>
#include <cstdio>
#include <vector>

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
