#include "support/param_names.h"

#include <cctype>

std::string name_from_text(const std::string& text)
{
    if (text.empty()) return "Empty";
    std::string name;
    for (const char c : text) {
        if (std::isalnum(static_cast<unsigned char>(c))) {
            name += c;
            continue;
        }
        switch (c) {
        case ' ':
            name += "Space";
            break;
        case '-':
            name += "Minus";
            break;
        case '+':
            name += "Plus";
            break;
        case '.':
            name += "Dot";
            break;
        case ':':
            name += "Colon";
            break;
        case '/':
            name += "Slash";
            break;
        case ',':
            name += "Comma";
            break;
        default:
            name += "_";
            break;
        }
    }
    return name;
}
