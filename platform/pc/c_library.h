// The era's C library beyond the console: its random generator and its
// atoi, named apart from the host's.
#pragma once
#include <cstdint>
#include <optional>

namespace demo {
// Seeds the generator from --seed, else from the calendar time.
void randomize();
// 0 .. n-1, from the library's linear congruential generator.
int16_t random(int16_t n);
// Wraps like the era's library instead of overflowing.
int16_t atoi(const char* s);
}  // namespace demo

// The generator as at program start (unseeded), and the run's fixed seed
// (--seed) that randomize takes, if any; part of a machine reset.
void c_library_reset(std::optional<uint32_t> seed);
// The seed randomize took in this run, when it was called (platform
// internals: a seek's replay takes it again).
std::optional<uint32_t> c_library_seed();
