// Quoting names for messages.
#include "platform/quoted_name.h"

#include <cstdio>

static bool is_control(unsigned char c) { return c < 0x20 || c == 0x7F; }

// A control byte inside $'...', by the escape a shell reads back.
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
    bool controls = false;
    bool single_quotes = false;
    bool double_quote_specials = false;
    for (unsigned char c : name) {
        controls |= is_control(c);
        single_quotes |= c == '\'';
        double_quote_specials |= c == '"' || c == '$' || c == '`' || c == '\\' || c == '!';
    }
    if (single_quotes && !controls && !double_quote_specials) return "\"" + name + "\"";
    // Plain runs in '...', each run of control bytes in $'...', a single
    // quote as \' between them.
    std::string text = "'";
    bool in_dollar = false;
    for (unsigned char c : name) {
        if (is_control(c)) {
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
