// The display's refresh as the tests expect it, written out once here and
// independently of the platform's own: 800 x 449 pixel clocks at 25.175 MHz,
// 14368000000 / 1007 ns (1796 / 125875 s, about 70.086 refreshes a second).
#pragma once
#include <cstdint>

constexpr int64_t REFRESH_NS_NUM = 14368000000;
constexpr int64_t REFRESH_NS_DEN = 1007;
constexpr double REFRESH_SECONDS = 1796.0 / 125875.0;
constexpr double REFRESHES_PER_SECOND = 125875.0 / 1796.0;

// When refresh k starts, in whole ns.
constexpr int64_t refresh_start_ns(int64_t k) { return k * REFRESH_NS_NUM / REFRESH_NS_DEN; }

// How many refreshes start in [0, t_ns].
constexpr int64_t refreshes_until(int64_t t_ns)
{
    int64_t k = t_ns * REFRESH_NS_DEN / REFRESH_NS_NUM;
    while (refresh_start_ns(k + 1) <= t_ns) ++k;
    return k + 1;
}
