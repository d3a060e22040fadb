// The era's C library helpers.
#include "platform/pc/c_library.h"

#include "platform/pc/clock.h"

// The generator's state; 1 before any seeding.
static uint32_t random_state = 1;
// The run's fixed seed (--seed), or none: the calendar time's.
static std::optional<uint32_t> fixed_seed;
// The seed randomize took, once it was called.
static std::optional<uint32_t> seed_taken;

void c_library_reset(std::optional<uint32_t> seed)
{
    random_state = 1;
    fixed_seed = seed;
    seed_taken.reset();
}

std::optional<uint32_t> c_library_seed() { return seed_taken; }

namespace demo {

void randomize()
{
    random_state = fixed_seed ? *fixed_seed : static_cast<uint32_t>(calendar_seconds() & 0xFFFF);
    seed_taken = random_state;
}

int16_t random(int16_t n)
{
    random_state = random_state * 22695477u + 1u;
    const int32_t r = static_cast<int32_t>((random_state >> 16) & 0x7FFF);
    return static_cast<int16_t>(r * n / 32768);
}

int16_t atoi(const char* s)
{
    while (*s == ' ' || (*s >= '\t' && *s <= '\r')) ++s;
    const bool negative = *s == '-';
    if (*s == '-' || *s == '+') ++s;
    uint32_t value = 0;
    for (; *s >= '0' && *s <= '9'; ++s) value = value * 10u + static_cast<uint32_t>(*s - '0');
    if (negative) value = 0u - value;
    return static_cast<int16_t>(value);
}

}  // namespace demo
