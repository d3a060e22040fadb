// Reading the values the options take.
#include "platform/option_values.h"

#include <cctype>
#include <vector>

#include "platform/pc/keyscript.h"

bool parse_unsigned(const std::string& text, unsigned long long limit, unsigned long long& value)
{
    if (text.empty() || text.size() > 12) return false;
    value = 0;
    for (char c : text) {
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
        value = value * 10 + static_cast<unsigned>(c - '0');
    }
    return value <= limit;
}

bool ends_with_ignoring_case(const std::string& text, const std::string& tail)
{
    if (text.size() < tail.size()) return false;
    for (size_t i = 0; i < tail.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[text.size() - tail.size() + i])) != tail[i]) return false;
    return true;
}

bool parse_record_size(const std::string& text, int& w, int& h)
{
    const size_t x = text.find('x');
    unsigned long long a = 0;
    unsigned long long b = 0;
    if (x == std::string::npos || !parse_unsigned(text.substr(0, x), 3840, a) ||
        !parse_unsigned(text.substr(x + 1), 2400, b))
        return false;
    if (a < 16 || b < 16 || a % 2 != 0 || b % 2 != 0) return false;
    w = static_cast<int>(a);
    h = static_cast<int>(b);
    return true;
}

bool parse_digits(const std::string& text, int64_t& value)
{
    unsigned long long n = 0;
    if (!parse_unsigned(text, 1000000000, n)) return false;
    value = static_cast<int64_t>(n);
    return true;
}

bool parse_show_time(const std::string& text, int64_t& ns)
{
    constexpr int64_t SECOND = 1000000000;
    std::vector<std::string> parts;
    std::vector<int64_t> units;
    if (text.find(':') != std::string::npos) {
        size_t begin = 0;
        for (size_t colon; (colon = text.find(':', begin)) != std::string::npos; begin = colon + 1)
            parts.push_back(text.substr(begin, colon - begin));
        parts.push_back(text.substr(begin));
        if (parts.size() > 3) return false;
        for (size_t i = 0; i < parts.size(); ++i)
            units.push_back(i + 3 == parts.size() ? 3600 : i + 2 == parts.size() ? 60 : 1);
        for (size_t i = 1; i < parts.size(); ++i)
            if (parts[i].size() < 2 || !std::isdigit(static_cast<unsigned char>(parts[i][1]))) return false;
    } else if (!text.empty() && std::isalpha(static_cast<unsigned char>(text.back()))) {
        size_t begin = 0;
        int64_t last_unit = 0;
        for (size_t i = 0; i < text.size(); ++i) {
            const int64_t unit = text[i] == 'h' ? 3600 : text[i] == 'm' ? 60 : text[i] == 's' ? 1 : 0;
            if (!std::isalpha(static_cast<unsigned char>(text[i]))) continue;
            if (unit == 0 || (last_unit && unit >= last_unit)) return false;
            parts.push_back(text.substr(begin, i - begin));
            units.push_back(unit);
            last_unit = unit;
            begin = i + 1;
        }
    } else {
        return parse_seconds(text, ns);
    }
    int64_t total = 0;
    for (size_t i = 0; i < parts.size(); ++i) {
        int64_t value = 0;
        if (units[i] == 1) {
            if (!parse_seconds(parts[i], value)) return false;
        } else if (parse_digits(parts[i], value)) {
            value *= SECOND;
        } else {
            return false;
        }
        if ((i > 0 && value >= 60 * SECOND) || value > 1000000000 * SECOND / units[i]) return false;
        total += value * units[i];
        if (total > 1000000000 * SECOND) return false;
    }
    ns = total;
    return true;
}
