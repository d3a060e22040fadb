// The wire pyramid's backdrop: a close view of a circuit board scrolled
// sideways behind the pyramid. Tracks under the green solder mask run in
// straight lines and 45-degree bends between gold pads, vias and black chips
// with silver legs. The board repeats every 320 pixels across and each row
// runs on into the next, so the scroll shows no seam; its dark greens and
// muted golds leave the pyramid's bright cyan (entry 160) standing clear.
#include <cmath>
#include <memory>
#include <vector>

#include "art_scene.h"

static constexpr ramp BOARD = {64, 64};   // the solder mask, black-green to sea green
static constexpr ramp TRACE = {128, 32};  // tracks under the mask
static constexpr int LINE = 160;
static constexpr ramp GOLD = {161, 32};  // pads and vias
static constexpr ramp CHIP = {193, 32};  // chip bodies, black to grey
static constexpr ramp LEGS = {225, 31};  // chip legs, dark grey to silver
static constexpr ramp RAMPS[] = {BOARD, TRACE, GOLD, CHIP, LEGS};

// The board's layout on a lattice of PITCH pixels: COLS nodes across (the
// repeat), ROWS down, enough for 200 rows and the last row's run-on.
constexpr int PITCH = 8, COLS = 320 / PITCH, ROWS = 27;

// Track directions between neighbouring nodes, clockwise from east.
static const int DIR_X[8] = {1, 1, 0, -1, -1, -1, 0, 1};
static const int DIR_Y[8] = {0, 1, 1, 1, 0, -1, -1, -1};

struct chip {
    int col, row, cols, rows;  // its body covers these nodes; legs on the top and bottom rows
};

struct board {
    // Per node: bit d set when a track leaves it in direction d (0..7).
    uint8_t links[ROWS][COLS];
    bool used[ROWS][COLS];
    bool pad[ROWS][COLS];  // a gold pad or via at the node
    std::vector<chip> chips;
};

static int wrap_col(int c) { return ((c % COLS) + COLS) % COLS; }

static bool inside_chip(const board& b, int col, int row)
{
    for (const chip& c : b.chips)
        for (int k = 0; k < c.cols; ++k)
            if (wrap_col(c.col + k) == col && row >= c.row && row < c.row + c.rows) return true;
    return false;
}

// Lays a track from (col, row) heading `dir`: mostly straight on, turning
// by 45 degrees now and then, until it runs into something or ends.
static void lay_track(board& b, rng& r, int col, int row, int dir, int length)
{
    b.used[row][col] = true;
    int steps = 0;
    for (; steps < length; ++steps) {
        if (next_float(r) < 0.22f) dir = (dir + (next_float(r) < 0.5f ? 1 : 7)) & 7;
        const int nc = wrap_col(col + DIR_X[dir]), nr = row + DIR_Y[dir];
        if (nr < 0 || nr >= ROWS || b.used[nr][nc] || inside_chip(b, nc, nr)) break;
        // Diagonals may not cross another diagonal between the same four nodes.
        if (DIR_X[dir] != 0 && DIR_Y[dir] != 0) {
            const int side_c = wrap_col(col + DIR_X[dir]), side_r = row;
            const int back = DIR_X[dir] > 0 ? (DIR_Y[dir] > 0 ? 3 : 5) : (DIR_Y[dir] > 0 ? 1 : 7);
            if (b.links[side_r][side_c] >> back & 1) break;
        }
        b.links[row][col] |= uint8_t(1u << dir);
        b.links[nr][nc] |= uint8_t(1u << ((dir + 4) & 7));
        col = nc;
        row = nr;
        b.used[row][col] = true;
    }
    if (steps > 0) b.pad[row][col] = true;
}

static void build_board(board& b)
{
    b = board{};
    rng r = make_rng(5005u);
    // Chips first, then tracks from their legs, then free tracks.
    const chip chips[] = {{3, 7, 7, 3}, {18, 13, 5, 3}, {28, 6, 8, 4}, {12, 20, 6, 3}, {33, 18, 4, 3}, {22, 1, 6, 3}};
    for (const chip& c : chips) {
        b.chips.push_back(c);
        for (int k = 0; k < c.cols; ++k)
            for (int j = 0; j < c.rows; ++j) b.used[c.row + j][wrap_col(c.col + k)] = true;
    }
    for (const chip& c : chips)
        for (int k = 0; k < c.cols; ++k) {
            if (next_float(r) < 0.85f && c.row > 0)
                lay_track(b, r, wrap_col(c.col + k), c.row - 1, 6, next_int(r, 3, 16));
            if (next_float(r) < 0.85f && c.row + c.rows < ROWS)
                lay_track(b, r, wrap_col(c.col + k), c.row + c.rows, 2, next_int(r, 3, 16));
        }
    for (int i = 0; i < 150; ++i) {
        const int col = next_int(r, 0, COLS - 1), row = next_int(r, 0, ROWS - 1);
        if (b.used[row][col]) continue;
        // The length is drawn before the direction: two draws in one
        // argument list would leave their order to the compiler.
        const int length = next_int(r, 2, 14);
        const int dir = next_int(r, 0, 7);
        lay_track(b, r, col, row, dir, length);
        b.pad[row][col] = true;
    }
}

// Wrapped horizontal distance, so that the board repeats every 320 pixels.
static float wrap_dx(float dx)
{
    if (dx > 160.0f) return dx - 320.0f;
    if (dx < -160.0f) return dx + 320.0f;
    return dx;
}

static float segment_distance(float px, float py, float ax, float ay, float bx, float by)
{
    const float dx = bx - ax, dy = by - ay;
    const float t = clampf(((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy), 0.0f, 1.0f);
    const float ex = px - ax - dx * t, ey = py - ay - dy * t;
    return std::sqrt(ex * ex + ey * ey);
}

// The board's colour at texture point (u, v), and the ramps it may use.
static vec3 board_at(const board& b, float u, float v, unsigned& uses)
{
    // Solder mask over fibreglass: a faint woven grain.
    const float weave = 0.5f + 0.25f * std::sin(u * 1.5708f) * std::sin(v * 1.5708f);
    const float grain = lattice_fbm2(u / 40.0f, v / 40.0f, 4, 0.5f, 5010u, 8);
    vec3 c = scale(rgb(0.07f, 0.22f, 0.15f), 0.8f + 0.12f * weave + 0.25f * grain);
    uses |= 1u << 0;
    const int col = int(std::floor(u / PITCH)), row = int(std::floor(v / PITCH));
    float track = 1e9f, pad = 1e9f, pad_dy = 0.0f;
    for (int j = row - 1; j <= row + 1; ++j) {
        if (j < 0 || j >= ROWS) continue;
        for (int i = col - 1; i <= col + 1; ++i) {
            const int wc = wrap_col(i);
            const float nx = wrap_dx(u - (float(i) + 0.5f) * PITCH), ny = v - (float(j) + 0.5f) * PITCH;
            for (int d = 0; d < 8; ++d)
                if (b.links[j][wc] >> d & 1)
                    track = std::fmin(
                        track, segment_distance(nx, ny, 0.0f, 0.0f, float(DIR_X[d] * PITCH), float(DIR_Y[d] * PITCH)));
            if (b.pad[j][wc] && std::sqrt(nx * nx + ny * ny) < pad) {
                pad = std::sqrt(nx * nx + ny * ny);
                pad_dy = ny;
            }
        }
    }
    // Tracks: raised copper under the mask, lit along their upper edge.
    if (track < 1.8f) {
        const float body = smoothstep(1.8f, 1.2f, track);
        c = mix3(c, rgb(0.20f, 0.40f, 0.16f), body);
        uses |= 1u << 1;
    }
    if (pad < 3.2f) {
        // A gold ring with a dark drilled hole.
        const float ring = smoothstep(3.2f, 2.6f, pad) * smoothstep(0.9f, 1.5f, pad);
        const float lit = 0.7f - 0.1f * pad_dy;  // lit from above
        c = mix3(c, scale(rgb(0.56f, 0.44f, 0.16f), lit), ring);
        if (pad < 1.5f) c = mix3(c, rgb(0.01f, 0.02f, 0.02f), smoothstep(1.5f, 0.9f, pad));
        uses |= 1u << 2;
    }
    // Chips: black bodies with a bevel and a notch, silver legs above and below.
    for (const chip& k : b.chips) {
        const float x0 = float(k.col * PITCH), y0 = float(k.row * PITCH);
        const float w = float(k.cols * PITCH), h = float(k.rows * PITCH);
        const float lx = wrap_dx(u - x0 - w * 0.5f) + w * 0.5f, ly = v - y0;
        if (lx < -2.0f || lx > w + 2.0f || ly < -3.0f || ly > h + 3.0f) continue;
        const bool leg_col = std::fabs(std::fmod(lx, float(PITCH)) - 0.5f * PITCH) < 1.6f;
        if (ly >= 1.0f && ly < h - 1.0f && lx >= 0.5f && lx < w - 0.5f) {
            const float edge = std::fmin(std::fmin(lx - 0.5f, w - 0.5f - lx), std::fmin(ly - 1.0f, h - 1.0f - ly));
            float shade = 0.18f + 0.04f * lattice_noise2(lx * 0.7f, ly * 0.7f, 5020u, 0);
            if (edge < 1.5f) shade = (lx - 0.5f < 1.5f || ly - 1.0f < 1.5f) ? 0.42f : 0.08f;
            const float nx = lx - 5.0f, ny = ly - 5.0f;
            if (nx * nx + ny * ny < 3.0f) shade = 0.08f;
            c = scale(rgb(0.30f, 0.30f, 0.33f), shade * 2.0f);
            uses |= 1u << 3;
        } else if (leg_col && lx >= 0.0f && lx < w &&
                   ((ly >= -3.0f && ly < 1.0f) || (ly >= h - 1.0f && ly < h + 3.0f))) {
            const float t = ly < 1.0f ? (ly + 3.0f) / 4.0f : 1.0f - (ly - h + 1.0f) / 4.0f;
            c = scale(rgb(0.52f, 0.54f, 0.58f), 0.5f + 0.5f * t);
            uses |= 1u << 4;
        }
    }
    return c;
}

void paint_velmarik_05(picture& pic)
{
    set_common_palette(pic);
    const vec3 board_stops[] = {{0.0f, 0.02f, 0.01f}, {0.04f, 0.14f, 0.09f}, {0.10f, 0.28f, 0.19f}};
    set_ramp_f(pic, BOARD, board_stops, 3);
    const vec3 trace[] = {{0.03f, 0.10f, 0.05f}, {0.14f, 0.30f, 0.12f}, {0.30f, 0.48f, 0.22f}};
    set_ramp_f(pic, TRACE, trace, 3);
    const vec3 gold[] = {{0.02f, 0.02f, 0.01f}, {0.24f, 0.17f, 0.05f}, {0.52f, 0.41f, 0.15f}, {0.66f, 0.56f, 0.26f}};
    set_ramp_f(pic, GOLD, gold, 4);
    const vec3 chip_stops[] = {{0.01f, 0.01f, 0.01f}, {0.10f, 0.10f, 0.11f}, {0.30f, 0.30f, 0.33f}};
    set_ramp_f(pic, CHIP, chip_stops, 3);
    const vec3 legs[] = {{0.10f, 0.10f, 0.11f}, {0.32f, 0.33f, 0.36f}, {0.56f, 0.58f, 0.62f}};
    set_ramp_f(pic, LEGS, legs, 3);
    set_entry(pic, LINE, {40, 63, 63});

    auto layout = std::make_unique<board>();
    build_board(*layout);
    auto img = std::make_unique<canvas>();
    auto allowed = std::make_unique<uint16_t[]>(64000);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) {
            // Texture coordinates run on from one row into the next; each
            // pixel averages four points down its height (so the slow climb
            // of the horizontal edges is smooth) and two across.
            const float v0 = wrap_row(x, y);
            vec3 c = {0, 0, 0};
            unsigned uses = 0;
            for (int s = 0; s < 8; ++s)
                c = add(c, board_at(*layout, float(x) + 0.25f + 0.5f * float(s & 1),
                                    v0 + 0.125f + 0.25f * float(s >> 1), uses));
            img->px[y * 320 + x] = scale(c, 0.125f);
            allowed[y * 320 + x] = uint16_t(uses);
        }
    dither_canvas(pic, *img, RAMPS, 5, allowed.get());
}
