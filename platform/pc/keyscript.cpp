// Parsing the key script.
#include "platform/pc/keyscript.h"

#include <algorithm>
#include <cctype>
#include <sstream>
#include <stdexcept>

#include "platform/pc/quoted_name.h"

bool parse_seconds(const std::string& text, int64_t& ns)
{
    int64_t whole = 0;
    int64_t fraction = 0;
    int64_t scale = 1000000000;
    size_t i = 0;
    int digits = 0;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i, ++digits) {
        whole = whole * 10 + (text[i] - '0');
        if (whole > 1000000000) return false;
    }
    if (i < text.size() && text[i] == '.') {
        for (++i; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i, ++digits) {
            if (scale > 1) {
                scale /= 10;
                fraction += (text[i] - '0') * scale;
            }
        }
    }
    if (digits == 0 || i != text.size()) return false;
    ns = whole * 1000000000 + fraction;
    return true;
}

static std::string lower(std::string s)
{
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Set-1 scan codes of the letter keys, a to z.
static const uint8_t letter_scan[26] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32,
                                        0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};

// The scan code of the US-layout key that types printable character c.
static uint8_t scan_of_char(char c)
{
    if (c >= 'a' && c <= 'z') return letter_scan[c - 'a'];
    if (c >= 'A' && c <= 'Z') return letter_scan[c - 'A'];
    static const char* const rows[] = {"1!", "2@", "3#", "4$", "5%", "6^", "7&", "8*", "9(", "0)", "-_", "=+"};
    for (int i = 0; i < 12; ++i)
        if (c == rows[i][0] || c == rows[i][1]) return static_cast<uint8_t>(0x02 + i);
    static const struct {
        const char* chars;
        uint8_t scan;
    } others[] = {{"[{", 0x1A},  {"]}", 0x1B}, {";:", 0x27}, {"'\"", 0x28}, {"`~", 0x29},
                  {"\\|", 0x2B}, {",<", 0x33}, {".>", 0x34}, {"/?", 0x35}};
    for (const auto& o : others)
        if (c == o.chars[0] || c == o.chars[1]) return o.scan;
    return 0;
}

static bool parse_key(const std::string& text, keystroke& key)
{
    if (text.size() == 1 && text[0] > ' ' && text[0] < 127) {
        key = {static_cast<uint8_t>(text[0]), scan_of_char(text[0])};
        return true;
    }
    const std::string name = lower(text);
    static const struct {
        const char* name;
        keystroke key;
    } named[] = {{"space", {32, 0x39}},    {"enter", {13, 0x1C}}, {"esc", {27, 0x01}}, {"tab", {9, 0x0F}},
                 {"backspace", {8, 0x0E}}, {"up", {0, 0x48}},     {"down", {0, 0x50}}, {"left", {0, 0x4B}},
                 {"right", {0, 0x4D}},     {"f11", {0, 0x57}},    {"f12", {0, 0x58}},  {"alt+esc", {0, 0x01}}};
    for (const auto& n : named)
        if (name == n.name) {
            key = n.key;
            return true;
        }
    if (name.size() >= 2 && name[0] == 'f' && name.size() <= 3) {
        const std::string number = name.substr(1);
        if (std::all_of(number.begin(), number.end(),
                        [](char c) { return std::isdigit(static_cast<unsigned char>(c)); })) {
            const int n = std::stoi(number);
            if (n >= 1 && n <= 10 && number[0] != '0') {
                key = {0, static_cast<uint8_t>(0x3A + n)};
                return true;
            }
        }
    }
    if (name.size() == 5 && name.compare(0, 4, "alt+") == 0 && name[4] >= 'a' && name[4] <= 'z') {
        key = {0, letter_scan[name[4] - 'a']};
        return true;
    }
    return false;
}

std::vector<scripted_key> parse_key_script(const std::string& text)
{
    std::vector<scripted_key> keys;
    std::istringstream items(text);
    std::string item;
    while (items >> item) {
        const size_t colon = item.find(':');
        scripted_key k{};
        if (colon == std::string::npos)
            throw std::invalid_argument("bad key script item " + quoted_name(item) +
                                        " (expected TIME:KEY, e.g. 2.5:space)");
        if (!parse_seconds(item.substr(0, colon), k.time_ns))
            throw std::invalid_argument("bad time in key script item " + quoted_name(item) + " (seconds, e.g. 2.5)");
        if (!parse_key(item.substr(colon + 1), k.key))
            throw std::invalid_argument(
                "unknown key in key script item " + quoted_name(item) +
                " (a character, or space enter esc tab backspace up down left right f1..f12 alt+esc alt+a..alt+z)");
        keys.push_back(k);
    }
    std::stable_sort(keys.begin(), keys.end(),
                     [](const scripted_key& a, const scripted_key& b) { return a.time_ns < b.time_ns; });
    return keys;
}
