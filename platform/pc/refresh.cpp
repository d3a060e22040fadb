// The display's refresh grid, reduced from the VGA's timing.
#include "platform/pc/refresh.h"

#include <numeric>

#include "platform/pc/mul_div.h"
#include "platform/pc/vga_hardware.h"

// One refresh lasts REFRESH_NUM / REFRESH_DEN ns (14368000000/1007, about
// 14.268 ms), the fraction reduced so that multiples of it stay in range.
static constexpr int64_t REFRESH_CLOCKS_NS = VGA_CLOCKS_PER_LINE * VGA_LINES_PER_REFRESH * 1000000000;
static constexpr int64_t REFRESH_NUM = REFRESH_CLOCKS_NS / std::gcd(REFRESH_CLOCKS_NS, VGA_PIXEL_CLOCK_HZ);
static constexpr int64_t REFRESH_DEN = VGA_PIXEL_CLOCK_HZ / std::gcd(REFRESH_CLOCKS_NS, VGA_PIXEL_CLOCK_HZ);
static_assert(REFRESH_NUM == 14368000000 && REFRESH_DEN == 1007);
// The vertical retrace (the sync pulse) opens each refresh.
static constexpr int64_t RETRACE_NS = VGA_RETRACE_LINES * REFRESH_NUM / (REFRESH_DEN * VGA_LINES_PER_REFRESH);

int64_t refresh_start(int64_t k) { return mul_div_floor(k, REFRESH_NUM, REFRESH_DEN); }

int64_t refresh_index(int64_t ns)
{
    int64_t k = mul_div_floor(ns, REFRESH_DEN, REFRESH_NUM);
    while (refresh_start(k + 1) <= ns) ++k;
    while (k > 0 && refresh_start(k) > ns) --k;
    return k;
}

int64_t next_refresh_after(int64_t ns) { return refresh_start(refresh_index(ns) + 1); }

bool refresh_in_retrace(int64_t ns) { return ns - refresh_start(refresh_index(ns)) < RETRACE_NS; }
