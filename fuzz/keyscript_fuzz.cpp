// The key script of --keys on any text. A script that parses gives one key
// per item, in time order, each a real key; installed on the machine and
// all pressed at once, the program reads them back in that order, as many
// as the BIOS buffer holds, extended keys as 0 and the scan code. A script
// that does not parse is refused with a message.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "fuzz_machine.h"
#include "platform/pc/keyboard.h"
#include "platform/pc/keyboard_internal.h"
#include "platform/pc/keyscript.h"

// Keystrokes the BIOS buffer holds.
static constexpr size_t BUFFER_KEYS = 15;

static void fail(const char* what)
{
    std::fprintf(stderr, "keyscript_fuzz: %s\n", what);
    std::abort();
}

static size_t count_items(const std::string& text)
{
    std::istringstream in(text);
    size_t n = 0;
    for (std::string item; in >> item;) ++n;
    return n;
}

// Whole seconds of at most ten digits with an optional fraction.
static void check_seconds(const std::string& text)
{
    int64_t ns = -1;
    if (!parse_seconds(text, ns)) return;
    if (ns < 0 || ns > 1000000000LL * 1000000000LL + 999999999LL) fail("a time out of range");
    if (text.find_first_not_of("0123456789.") != std::string::npos) fail("a time with other characters");
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    check_seconds(text);

    std::vector<scripted_key> keys;
    try {
        keys = parse_key_script(text);
    } catch (const std::invalid_argument& e) {
        if (*e.what() == '\0') fail("a refused script without a message");
        return 0;
    }
    if (keys.size() != count_items(text)) fail("not one key per item");
    for (size_t i = 0; i < keys.size(); ++i) {
        if (keys[i].key.scan == 0) fail("a key without a scan code");
        if (i > 0 && keys[i].time_ns < keys[i - 1].time_ns) fail("keys out of time order");
    }

    fresh_fuzz_machine(keys);
    keyboard_release_due(std::numeric_limits<int64_t>::max());
    std::vector<int> codes;
    while (kbhit()) codes.push_back(getch());
    std::vector<int> expected;
    for (size_t i = 0; i < keys.size() && i < BUFFER_KEYS; ++i) {
        expected.push_back(keys[i].key.ascii);
        if (keys[i].key.ascii == 0) expected.push_back(keys[i].key.scan);
    }
    if (codes != expected) fail("the program read other codes than the script's");
    return 0;
}
