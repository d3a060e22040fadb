// Scaling the window's picture on the CPU. Along each axis every output
// pixel takes one source pixel or blends two; most output rows repeat the
// one above, so a frame costs little more than writing the surface.
#include "platform/look/cpu_scale.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <utility>
#include <vector>

namespace {

// Where one output coordinate samples: the source pixel, the next one and
// the weight of the next one in 1/256 (0: the first alone).
struct tap {
    int first;
    int second;
    uint32_t weight;

    bool operator==(const tap&) const = default;
};

std::vector<tap> nearest_taps(int src, int dst)
{
    std::vector<tap> taps(static_cast<size_t>(dst));
    for (int i = 0; i < dst; ++i) {
        const int s = static_cast<int>((2 * static_cast<int64_t>(i) + 1) * src / (2 * static_cast<int64_t>(dst)));
        taps[static_cast<size_t>(i)] = {s, s, 0};
    }
    return taps;
}

// Linear filtering of the source enlarged `multiple` times: texel position
// (i + 0.5) * enlarged / dst - 0.5, clamped to the edge texels.
std::vector<tap> linear_taps(int src, int multiple, int dst)
{
    const int64_t enlarged = static_cast<int64_t>(src) * multiple;
    std::vector<tap> taps(static_cast<size_t>(dst));
    for (int i = 0; i < dst; ++i) {
        const int64_t u = (2 * static_cast<int64_t>(i) + 1) * enlarged * 256 / (2 * static_cast<int64_t>(dst)) - 128;
        const int64_t t0 = u < 0 ? 0 : u >> 8;
        const int64_t t1 = std::min(t0 + 1, enlarged - 1);
        const int first = static_cast<int>(t0 / multiple);
        const int second = static_cast<int>(t1 / multiple);
        const uint32_t weight = u < 0 || first == second ? 0 : static_cast<uint32_t>(u & 255);
        taps[static_cast<size_t>(i)] = {first, weight ? second : first, weight};
    }
    return taps;
}

// (a * (256 - w) + b * w + 128) / 256 for each of the four bytes; two bytes
// share a multiply in 16-bit lanes.
uint32_t blend(uint32_t a, uint32_t b, uint32_t w)
{
    const uint32_t v = 256 - w;
    const uint32_t rb = ((a & 0xFF00FF) * v + (b & 0xFF00FF) * w + 0x800080) >> 8 & 0xFF00FF;
    const uint32_t xg = ((a >> 8 & 0xFF00FF) * v + (b >> 8 & 0xFF00FF) * w + 0x800080) & 0xFF00FF00;
    return rb | xg;
}

// How one source row becomes an output row: a source column per output
// column where nothing blends across (the common case, kept apart since
// the scaled rows are most of a frame's work), else every tap.
struct across {
    std::vector<tap> taps;
    std::vector<int> columns;
    bool blends;

    explicit across(std::vector<tap> t) : taps(std::move(t)), blends(false)
    {
        for (const tap& x : taps) {
            columns.push_back(x.first);
            blends = blends || x.weight != 0;
        }
    }

    void scale(const uint32_t* row, uint32_t* out) const
    {
        if (!blends) {
            for (size_t x = 0; x < columns.size(); ++x) out[x] = row[columns[x]];
            return;
        }
        for (size_t x = 0; x < taps.size(); ++x) {
            const tap& t = taps[x];
            out[x] = t.weight ? blend(row[t.first], row[t.second], t.weight) : row[t.first];
        }
    }
};

// The same blend for whole rows, four pixels at a time in eight 16-bit
// lanes, two channels a lane as blend() has them (the compiler's vector
// extension: SSE2, NEON or WebAssembly SIMD, one multiply for eight
// channels): the blended rows are a third of a sharp frame.
typedef uint16_t pixel_lanes __attribute__((vector_size(16)));

void blend_rows(const uint32_t* a, const uint32_t* b, uint32_t w, uint32_t* out, int count)
{
    const pixel_lanes wb = pixel_lanes{} + static_cast<uint16_t>(w);
    const pixel_lanes wa = pixel_lanes{} + static_cast<uint16_t>(256 - w);
    int x = 0;
    for (; x + 4 <= count; x += 4) {
        pixel_lanes pa;
        pixel_lanes pb;
        std::memcpy(&pa, a + x, sizeof pa);
        std::memcpy(&pb, b + x, sizeof pb);
        const pixel_lanes low = ((pa & 0xFF) * wa + (pb & 0xFF) * wb + 128) >> 8;
        const pixel_lanes high = ((pa >> 8) * wa + (pb >> 8) * wb + 128) & 0xFF00;
        const pixel_lanes mixed = low | high;
        std::memcpy(out + x, &mixed, sizeof mixed);
    }
    for (; x < count; ++x) out[x] = blend(a[x], b[x], w);
}

}  // namespace

look_rows draw_scaled(const uint32_t* src, int src_w, int src_h, uint32_t* dest, int dest_pitch, int dest_w, int dest_h,
                      bool sharp, const uint8_t* changed)
{
    look_rows drawn;
    if (src_w <= 0 || src_h <= 0 || dest_w <= 0 || dest_h <= 0) return drawn;
    const int mx = std::max(1, dest_w / src_w);
    const int my = std::max(1, dest_h / src_h);
    const bool linear = sharp && (mx > 1 || my > 1);
    const across xs(linear ? linear_taps(src_w, mx, dest_w) : nearest_taps(src_w, dest_w));
    const std::vector<tap> ys = linear ? linear_taps(src_h, my, dest_h) : nearest_taps(src_h, dest_h);

    // Scaled source rows, row r in slot r % 2: the two rows a blend needs
    // are neighbours.
    std::vector<uint32_t> slots[2] = {std::vector<uint32_t>(static_cast<size_t>(dest_w)),
                                      std::vector<uint32_t>(static_cast<size_t>(dest_w))};
    int held[2] = {-1, -1};
    const auto scaled = [&](int r) {
        const int slot = r % 2;
        if (held[slot] != r) {
            xs.scale(src + static_cast<ptrdiff_t>(r) * src_w, slots[slot].data());
            held[slot] = r;
        }
        return slots[slot].data();
    };

    const size_t row_bytes = sizeof(uint32_t) * static_cast<size_t>(dest_w);
    for (int y = 0; y < dest_h; ++y) {
        uint32_t* out = dest + static_cast<ptrdiff_t>(y) * dest_pitch;
        const tap& t = ys[static_cast<size_t>(y)];
        if (changed && !changed[t.first] && !changed[t.second]) continue;
        // A row of the same taps as the one above was drawn with it.
        if (y > 0 && t == ys[static_cast<size_t>(y) - 1]) {
            std::memcpy(out, out - dest_pitch, row_bytes);
        } else if (t.weight == 0) {
            std::memcpy(out, scaled(t.first), row_bytes);
        } else {
            const uint32_t* a = scaled(t.first);
            const uint32_t* b = scaled(t.second);
            blend_rows(a, b, t.weight, out, dest_w);
        }
        drawn.add(y);
    }
    return drawn;
}
