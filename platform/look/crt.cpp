// The crt look on the CPU. Everything that needs floating point is done
// once per output size, into tables: where each column samples, and for
// each output row the light that each of its three beam lines gives for
// each of the 256 signal values. A frame is then table lookups and sums in
// integers: the light in 2^-24 of full (fine enough that the darkest
// levels survive the trip to light and back), the signal in bytes; once for
// each run of pixels whose three lines stay the same colour, which at the
// usual sizes is a few pixels of each source pixel's width.
#include "platform/look/crt.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <iterator>
#include <map>
#include <vector>

#include "look_params.h"

namespace {

constexpr uint32_t LIGHT_MAX = 16777215;

struct light_tables {
    std::array<uint32_t, 256> of_signal;  // a channel's light, 0 to LIGHT_MAX
    std::vector<uint8_t> dark;            // light below 2^-8 back to the signal, in steps of 2^-24
    std::vector<uint8_t> bright;          // the rest, in steps of 2^-16

    uint8_t signal(uint32_t light) const
    {
        return light < 65536 ? dark[light] : bright[std::min(light, LIGHT_MAX) >> 8];
    }
};

const light_tables& light()
{
    static const light_tables t = [] {
        light_tables l{};
        for (int c = 0; c < 256; ++c)
            l.of_signal[static_cast<size_t>(c)] =
                static_cast<uint32_t>(std::lround(std::pow(c / 255.0, CRT_GAMMA) * LIGHT_MAX));
        const auto to_signal = [](double light) {
            return static_cast<uint8_t>(std::lround(std::pow(light, 1.0 / CRT_GAMMA) * 255.0));
        };
        l.dark.resize(65536);
        l.bright.resize(65536);
        for (int i = 0; i < 65536; ++i) {
            l.dark[static_cast<size_t>(i)] = to_signal(i / static_cast<double>(LIGHT_MAX));
            l.bright[static_cast<size_t>(i)] = to_signal((i * 256.0 + 128.0) / LIGHT_MAX);
        }
        return l;
    }();
    return t;
}

// The mean over [d - reach, d + reach] of a unit Gaussian of radius sigma.
double spot(double d, double reach, double sigma)
{
    const double k = 1.0 / (sigma * std::sqrt(2.0));
    return (std::erf((d + reach) * k) - std::erf((d - reach) * k)) / (4.0 * reach);
}

// Across: where output column x samples its beam line, and the weight of
// the second pixel in 1/256.
struct column {
    int first;
    int second;
    uint32_t weight;
};

std::vector<column> columns(int src_w, int dest_w)
{
    std::vector<column> cols(static_cast<size_t>(dest_w));
    const double ramp =
        std::max(static_cast<double>(CRT_SOFTNESS_DOTS) * src_w / 720.0, static_cast<double>(src_w) / dest_w);
    for (int x = 0; x < dest_w; ++x) {
        const double u = (x + 0.5) * src_w / dest_w - 0.5;
        const double i0 = std::floor(u);
        const double w = std::clamp((u - i0 - 0.5) / ramp + 0.5, 0.0, 1.0);
        const int i = static_cast<int>(i0);
        cols[static_cast<size_t>(x)] = {std::clamp(i, 0, src_w - 1), std::clamp(i + 1, 0, src_w - 1),
                                        static_cast<uint32_t>(std::lround(w * 256.0))};
    }
    return cols;
}

// Down: the light of beam lines nearest - 1, nearest and nearest + 1 for
// each signal value, for one output row.
struct row_light {
    std::array<std::array<uint32_t, 256>, 3> of_signal;
    int whole = -1;                // the one line that fills the pixel (flat lines only), else -1
    std::array<bool, 3> lit = {};  // whether each line gives the row any light
};

// The tables of every output row of a dest_h tall picture. Rows at the same
// distance from their lines share them, which at the usual sizes leaves a
// handful.
struct rows_light {
    std::vector<int> nearest;              // each row's nearest beam line
    std::vector<const row_light*> tables;  // and its tables
    std::vector<row_light> distinct;
};

rows_light make_rows(int dest_h)
{
    rows_light rows;
    const int64_t h = dest_h;
    const double reach = std::min(0.5 * CRT_BEAM_LINES / dest_h, 1.0);
    const bool lines = crt_shows_lines(dest_h);
    // A row's centre, (2y + 1) * lines / (2h) lines from the top, as the
    // line below it and the offset from that line's top, in 1/(2h); rows of
    // the same offset share their tables.
    std::map<int64_t, size_t> by_offset;
    std::vector<size_t> which(static_cast<size_t>(dest_h));
    for (int y = 0; y < dest_h; ++y) {
        const int64_t centre = (2 * static_cast<int64_t>(y) + 1) * CRT_BEAM_LINES;
        const int nearest = static_cast<int>(centre / (2 * h));
        const int64_t offset = centre % (2 * h);
        rows.nearest.push_back(nearest);
        const auto [at, added] = by_offset.try_emplace(offset, rows.distinct.size());
        if (added) {
            // Flat lines: each one's share of the pixel, in 1/h of a line.
            const int64_t start = static_cast<int64_t>(y) * CRT_BEAM_LINES;
            int64_t overlap[3];
            int64_t covered = 0;
            for (int j = 0; j < 3; ++j) {
                const int64_t k = nearest - 1 + j;
                overlap[j] =
                    std::max<int64_t>(0, std::min(start + CRT_BEAM_LINES, (k + 1) * h) - std::max(start, k * h));
                covered += overlap[j];
            }
            row_light r{};
            for (int j = 0; j < 3; ++j) {
                if (!lines && overlap[j] == covered) r.whole = j;
                r.lit[static_cast<size_t>(j)] = lines || overlap[j] > 0;
            }
            for (int j = 0; j < 3; ++j) {
                const double d = static_cast<double>(offset) / (2 * h) + (1 - j) - 0.5;
                for (int c = 0; c < 256; ++c) {
                    const double signal = c / 255.0;
                    const double sigma = CRT_SIGMA_DARK + (CRT_SIGMA_BRIGHT - CRT_SIGMA_DARK) * signal;
                    const double weight =
                        lines ? (1.0 - CRT_HALO) * spot(d, reach, sigma) + CRT_HALO * spot(d, reach, CRT_SIGMA_HALO)
                              : static_cast<double>(overlap[j]) / static_cast<double>(covered);
                    r.of_signal[static_cast<size_t>(j)][static_cast<size_t>(c)] =
                        static_cast<uint32_t>(std::lround(std::pow(signal, CRT_GAMMA) * weight * LIGHT_MAX));
                }
            }
            rows.distinct.push_back(r);
        }
        which[static_cast<size_t>(y)] = at->second;
    }
    for (size_t i : which) rows.tables.push_back(&rows.distinct[i]);
    return rows;
}

// The tables for one output size, kept while the size stays.
struct layout {
    int src_w = 0;
    int dest_w = 0;
    int dest_h = 0;
    std::vector<column> cols;
    rows_light rows;
};

const layout& layout_for(int src_w, int dest_w, int dest_h)
{
    thread_local layout held;
    if (held.src_w != src_w || held.dest_w != dest_w || held.dest_h != dest_h) {
        held.src_w = src_w;
        held.dest_w = dest_w;
        held.dest_h = dest_h;
        held.cols = columns(src_w, dest_w);
        held.rows = make_rows(dest_h);
    }
    return held;
}

// One source row as a beam line across the output: each column's signal,
// byte 3 the first pixel's.
void beam_row(const uint32_t* row, const std::vector<column>& cols, uint32_t* out)
{
    const light_tables& l = light();
    for (size_t x = 0; x < cols.size(); ++x) {
        const column& c = cols[x];
        const uint32_t a = row[c.first];
        if (c.weight == 0 || a == row[c.second]) {
            out[x] = a;
            continue;
        }
        if (c.weight == 256) {
            out[x] = row[c.second];
            continue;
        }
        const uint32_t b = row[c.second];
        uint32_t mixed = a & 0xFF000000;
        for (int shift : {16, 8, 0}) {
            const uint32_t la = l.of_signal[a >> shift & 0xFF];
            const uint32_t lb = l.of_signal[b >> shift & 0xFF];
            mixed |= static_cast<uint32_t>(l.signal((la * (256 - c.weight) + lb * c.weight + 128) >> 8)) << shift;
        }
        out[x] = mixed;
    }
}

}  // namespace

bool crt_shows_lines(int height) { return height >= CRT_MIN_PIXELS_PER_LINE * CRT_BEAM_LINES; }

look_rows draw_crt(const uint32_t* src, int src_w, int src_h, uint32_t* dest, int dest_pitch, int dest_w, int dest_h,
                   const uint8_t* changed)
{
    look_rows drawn;
    if (src_w <= 0 || src_h <= 0 || dest_w <= 0 || dest_h <= 0) return drawn;
    const layout& lay = layout_for(src_w, dest_w, dest_h);
    const light_tables& l = light();

    // The source row of beam line k, -1 outside the picture (black).
    const auto row_of = [&](int k) {
        return k < 0 || k >= CRT_BEAM_LINES ? -1 : static_cast<int>(static_cast<int64_t>(k) * src_h / CRT_BEAM_LINES);
    };
    const auto stale = [&](int k) {
        const int r = row_of(k);
        return !changed || (r >= 0 && changed[r]);
    };
    // Beam lines of source rows, row r in slot r % 4 (an output row needs
    // three consecutive lines, at most three rows), each with the columns
    // where its colour changes; a line outside the picture is black.
    struct beam {
        std::vector<uint32_t> pixels;
        std::vector<int> edges;
        int row = -1;
    };
    const size_t width = static_cast<size_t>(dest_w);
    thread_local beam slots[5];
    for (beam& b : slots) {
        b.pixels.assign(width, 0);
        b.edges.assign(1, dest_w);
        b.row = -1;
    }
    const beam& black = slots[4];
    const auto line = [&](int k) -> const beam& {
        const int r = row_of(k);
        if (r < 0) return black;
        beam& b = slots[r % 4];
        if (b.row != r) {
            beam_row(src + static_cast<ptrdiff_t>(r) * src_w, lay.cols, b.pixels.data());
            b.edges.resize(width);
            size_t count = 0;
            for (size_t x = 1; x < width; ++x) {
                b.edges[count] = static_cast<int>(x);
                count += b.pixels[x] != b.pixels[x - 1];
            }
            b.edges.resize(count);
            b.edges.push_back(dest_w);
            b.row = r;
        }
        return b;
    };
    // Where the runs of equal pixels of an output row end: where any of its
    // lines that gives light changes colour, and the row's end; kept for the
    // rows of the same lines.
    thread_local std::vector<int> merged;
    thread_local std::vector<int> merging;
    int merged_rows[3] = {-2, -2, -2};

    for (int y = 0; y < dest_h; ++y) {
        const int n = lay.rows.nearest[static_cast<size_t>(y)];
        const row_light& t = *lay.rows.tables[static_cast<size_t>(y)];
        uint32_t* out = dest + static_cast<ptrdiff_t>(y) * dest_pitch;
        // Most rows of the softened sharp look lie within one line: that
        // line as it is.
        if (t.whole >= 0) {
            if (!stale(n - 1 + t.whole)) continue;
            std::memcpy(out, line(n - 1 + t.whole).pixels.data(), width * sizeof(uint32_t));
            drawn.add(y);
            continue;
        }
        if (!stale(n - 1) && !stale(n) && !stale(n + 1)) continue;
        const beam* lines[3] = {&line(n - 1), &line(n), &line(n + 1)};
        // A line that gives no light, or is of the same source row as one
        // before it, adds no edges.
        int rows[3] = {row_of(n - 1), row_of(n), row_of(n + 1)};
        for (int j = 0; j < 3; ++j)
            if (!t.lit[static_cast<size_t>(j)] || std::find(rows, rows + j, rows[j]) != rows + j) rows[j] = -1;
        const std::vector<int>* ends = &black.edges;
        int distinct = 0;
        size_t listed = 0;
        for (int j = 0; j < 3; ++j) {
            if (rows[j] < 0) continue;
            if (distinct++ == 0) ends = &lines[j]->edges;
            listed += lines[j]->edges.size();
        }
        // Lines that change nearly everywhere (a noisy picture) would cost
        // more to merge than their runs save: every pixel on its own.
        const bool dense = distinct > 1 && 4 * listed > 5 * width;
        if (dense) {
            ends = nullptr;
        } else if (distinct > 1) {
            if (!std::equal(rows, rows + 3, merged_rows)) {
                merged.clear();
                for (int j = 0; j < 3; ++j) {
                    if (rows[j] < 0) continue;
                    merging.clear();
                    std::set_union(merged.begin(), merged.end(), lines[j]->edges.begin(), lines[j]->edges.end(),
                                   std::back_inserter(merging));
                    merged.swap(merging);
                }
                std::copy(rows, rows + 3, merged_rows);
            }
            ends = &merged;
        }
        const uint32_t* a = lines[0]->pixels.data();
        const uint32_t* b = lines[1]->pixels.data();
        const uint32_t* c = lines[2]->pixels.data();
        const auto shade = [&](size_t x) {
            uint32_t pixel = b[x] & 0xFF000000;
            for (int shift : {16, 8, 0}) {
                const uint32_t sum = t.of_signal[0][a[x] >> shift & 0xFF] + t.of_signal[1][b[x] >> shift & 0xFF] +
                                     t.of_signal[2][c[x] >> shift & 0xFF];
                pixel |= static_cast<uint32_t>(l.signal(sum)) << shift;
            }
            return pixel;
        };
        if (dense) {
            for (size_t x = 0; x < width; ++x) out[x] = shade(x);
        } else {
            // Between those columns every pixel is the same.
            size_t x = 0;
            for (const int next : *ends) {
                const uint32_t pixel = shade(x);
                for (; x < static_cast<size_t>(next); ++x) out[x] = pixel;
            }
        }
        drawn.add(y);
    }
    return drawn;
}
