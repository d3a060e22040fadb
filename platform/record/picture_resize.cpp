// The recorders' and screenshots' resizing.
#include "platform/record/picture_resize.h"

#include <cstddef>
#include <vector>

// First source index of every output index along one axis, and the box
// length.
static std::vector<int> axis_map(int src, int dst, int& box)
{
    box = src / dst < 1 ? 1 : src / dst;
    std::vector<int> first(dst);
    for (int i = 0; i < dst; ++i) {
        const int s = static_cast<int>(static_cast<int64_t>(i) * src / dst);
        first[i] = s > src - box ? src - box : s;
    }
    return first;
}

void resize_xrgb(const uint32_t* src, int src_w, int src_h, uint32_t* dst, int dst_w, int dst_h)
{
    int box_w = 1;
    int box_h = 1;
    const std::vector<int> xs = axis_map(src_w, dst_w, box_w);
    const std::vector<int> ys = axis_map(src_h, dst_h, box_h);
    for (int y = 0; y < dst_h; ++y) {
        uint32_t* out = dst + static_cast<ptrdiff_t>(y) * dst_w;
        if (box_w == 1 && box_h == 1) {
            const uint32_t* row = src + static_cast<ptrdiff_t>(ys[y]) * src_w;
            for (int x = 0; x < dst_w; ++x) out[x] = row[xs[x]];
            continue;
        }
        const unsigned count = static_cast<unsigned>(box_w * box_h);
        for (int x = 0; x < dst_w; ++x) {
            unsigned r = 0, g = 0, b = 0;
            for (int by = 0; by < box_h; ++by) {
                const uint32_t* p = src + static_cast<ptrdiff_t>(ys[y] + by) * src_w + xs[x];
                for (int bx = 0; bx < box_w; ++bx) {
                    r += p[bx] >> 16 & 0xFF;
                    g += p[bx] >> 8 & 0xFF;
                    b += p[bx] & 0xFF;
                }
            }
            // Each channel's average, rounded.
            out[x] = (r + count / 2) / count << 16 | (g + count / 2) / count << 8 | (b + count / 2) / count;
        }
    }
}
