// Products over quotients of the clock's nanoseconds, without overflow.
#pragma once
#include <cstdint>

// floor(a * b / c) without overflow, for non-negative a, b and positive c.
inline int64_t mul_div_floor(int64_t a, int64_t b, int64_t c)
{
    return static_cast<int64_t>(static_cast<__int128>(a) * b / c);
}
