// Rendering tools of the gallery pictures.
#include "art_scene.h"

#include <cmath>
#include <vector>

// Turns floating-point colours into dithered palette pixels and supplies the ray and noise helpers
// to compute such colours. dither_canvas reads its ramps back from the palette, so set_ramp_f or
// another palette writer has to run before it. The ray functions work on unit vectors and report a
// miss as -1. The lattice noise is a pure function of position and seed, and can repeat along x.
vec3 mix3(vec3 a, vec3 b, float t) { return {lerp(a.x, b.x, t), lerp(a.y, b.y, t), lerp(a.z, b.z, t)}; }
vec3 mul3(vec3 a, vec3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
vec3 rgb(float r, float g, float b) { return {r, g, b}; }

// Only the fraction of u counts, so 1.25 acts as 0.25 and, with 5 stops, returns stops[1]. Nothing
// blends the last stop back into the first, so a seamless cycle needs them equal.
vec3 cyclic_colour(const vec3* stops, int count, float u)
{
    u -= std::floor(u);
    const float pos = u * float(count - 1);
    const int i = int(pos);
    // A tiny negative u can round up to exactly 1, which makes i the last stop; the guard then
    // avoids reading past it.
    return mix3(stops[i], stops[i + 1 < count ? i + 1 : i], pos - float(i));
}

// Channel weights of the colour distance: brightness matters most to the eye.
static constexpr float WR = 3.0f, WG = 4.0f, WB = 2.0f;

namespace {

// Every ramp step as a segment: start, direction and weighted squared length,
// on the canvas scale.
struct segment {
    // A zero inv_len2 marks a segment without length, whose projection then always falls on its
    // start.
    float ar, ag, ab, dr, dg, db, inv_len2;
};

// Borrows a range of the segment vector in dither_canvas and owns nothing.
struct ramp_segments {
    const segment* first;
    int count;
};

// Weighted squared distance from colour (r, g, b) to the nearest point of the
// ramp, and that point's position along the ramp in entries. Written out by
// hand: it runs a few million times a picture.
float ramp_distance(const ramp_segments& rs, float r, float g, float b, float& pos)
{
    float best = 1e30f;
    for (int i = 0; i < rs.count; ++i) {
        const segment& s = rs.first[i];
        const float er = r - s.ar, eg = g - s.ag, eb = b - s.ab;
        float t = (WR * s.dr * er + WG * s.dg * eg + WB * s.db * eb) * s.inv_len2;
        // Clamping keeps the nearest point on the segment instead of on its endless line.
        t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
        const float fr = er - s.dr * t, fg = eg - s.dg * t, fb = eb - s.db * t;
        const float dist = WR * fr * fr + WG * fg * fg + WB * fb * fb;
        if (dist < best) {
            best = dist;
            // Whole part and fraction address the ramp together: 2.25 is a quarter of the way from
            // entry 2 to entry 3.
            pos = float(i) + t;
        }
    }
    return best;
}

// The colour cube in CUBE^3 cells; for each cell, filled on first use, the
// ramps sorted by their distance from the cell's centre. A pixel then only
// searches ramps whose distance, less the pixel's own offset from the centre,
// can still beat the best found: exact, and a few times faster.
constexpr int CUBE = 32;
// Both arrays are sorted nearest first, and dist holds plain distances, not squares, so that an
// offset can be subtracted from them.
struct cell_order {
    bool ready;
    uint8_t ramp[16];
    float dist[16];
};

}  // namespace

// Finds the closest point on a permitted ramp for each pixel, then dithers between the two entries
// around it. Bit r of a pixel's mask permits ramp r, and a null mask array permits them all.
void dither_canvas(picture& pic, const canvas& c, const ramp* ramps, int count, const uint16_t* allowed)
{
    // The masks have 16 bits and the per-cell arrays 16 places, so further ramps are ignored.
    if (count > 16) count = 16;
    std::vector<segment> seg;
    ramp_segments rs[16];
    std::vector<int> start(size_t(count) + 1, 0);
    for (int r = 0; r < count; ++r) {
        start[size_t(r)] = int(seg.size());
        // A one-entry ramp still gets one segment, with both ends on the same entry.
        const int steps = ramps[r].count > 1 ? ramps[r].count - 1 : 1;
        for (int s = 0; s < steps; ++s) {
            const rgb6 a = get_entry(pic, ramps[r].first + s);
            const rgb6 b = get_entry(pic, ramps[r].first + (ramps[r].count > 1 ? s + 1 : s));
            segment g;
            g.ar = float(a.r) / 63.0f, g.ag = float(a.g) / 63.0f, g.ab = float(a.b) / 63.0f;
            g.dr = float(b.r - a.r) / 63.0f, g.dg = float(b.g - a.g) / 63.0f, g.db = float(b.b - a.b) / 63.0f;
            const float len2 = WR * g.dr * g.dr + WG * g.dg * g.dg + WB * g.db * g.db;
            g.inv_len2 = len2 > 0.0f ? 1.0f / len2 : 0.0f;
            seg.push_back(g);
        }
    }
    // The pointers are taken only now, because the vector may move its storage while segments are
    // being added.
    for (int r = 0; r < count; ++r) {
        rs[r].first = seg.data() + start[size_t(r)];
        rs[r].count = (r + 1 < count ? start[size_t(r) + 1] : int(seg.size())) - start[size_t(r)];
    }
    std::vector<cell_order> cells(size_t(CUBE) * CUBE * CUBE);
    for (int p = 0; p < 64000; ++p) {
        const vec3 col = c.px[p];
        const unsigned mask = allowed ? allowed[p] : 0xFFFFu;
        int ci[3];
        const float ch[3] = {col.x, col.y, col.z};
        for (int k = 0; k < 3; ++k) {
            const float f = ch[k] * float(CUBE);
            // Colours outside 0..1 use the nearest border cell. Their larger offset from its
            // centre loosens the bound below, so the search stays exact.
            ci[k] = f >= 0.0f ? (f < float(CUBE - 1) ? int(f) : CUBE - 1) : 0;  // NaN lands in cell 0
        }
        cell_order& cell = cells[size_t((ci[0] * CUBE + ci[1]) * CUBE + ci[2])];
        const float cr = (float(ci[0]) + 0.5f) / float(CUBE), cg = (float(ci[1]) + 0.5f) / float(CUBE),
                    cb = (float(ci[2]) + 0.5f) / float(CUBE);
        if (!cell.ready) {
            float pos;
            for (int r = 0; r < count; ++r) {
                const float d = std::sqrt(ramp_distance(rs[r], cr, cg, cb, pos));
                int k = r;
                // Insertion sort: farther ramps move up one place until the new distance fits.
                for (; k > 0 && cell.dist[k - 1] > d; --k) {
                    cell.dist[k] = cell.dist[k - 1];
                    cell.ramp[k] = cell.ramp[k - 1];
                }
                cell.dist[k] = d;
                cell.ramp[k] = uint8_t(r);
            }
            cell.ready = true;
        }
        // Uses the same channel weights as ramp_distance, which the triangle inequality behind the
        // bound relies on.
        const float off = std::sqrt(WR * (col.x - cr) * (col.x - cr) + WG * (col.y - cg) * (col.y - cg) +
                                    WB * (col.z - cb) * (col.z - cb));
        float best = 1e30f, best_pos = 0.0f;
        int best_ramp = -1;
        for (int k = 0; k < count; ++k) {
            const int r = cell.ramp[k];
            if (!(mask >> r & 1)) continue;
            const float bound = cell.dist[k] - off;
            // Later ramps are no nearer to the cell's centre, so the search can end. With dist 0.5
            // and offset 0.1 the bound is 0.4, and its square 0.16 cannot beat a best of 0.09. A
            // bound of zero or less proves nothing, hence the sign test.
            if (best_ramp >= 0 && bound > 0.0f && bound * bound >= best) break;
            float pos = 0.0f;
            const float d = ramp_distance(rs[r], col.x, col.y, col.z, pos);
            if (d < best) {
                best = d;
                best_ramp = r;
                best_pos = pos;
            }
        }
        // Reached when the mask permits no ramp or the colour is NaN; the pixel then takes the
        // first entry of ramp 0.
        if (best_ramp < 0) best_ramp = 0;
        const ramp& rp = ramps[best_ramp];
        int i = int(best_pos);
        if (best_pos - float(i) > bayer8(p % 320, p / 320)) ++i;
        if (i > rp.count - 1) i = rp.count - 1;
        pic.pixels[p] = uint8_t(rp.first + i);
    }
}

void set_ramp_f(picture& pic, ramp r, const vec3* stops, int count)
{
    rgb6 s[16];
    // Stops beyond the sixteenth are dropped, and the rest are spread over the whole ramp.
    const int n = count < 16 ? count : 16;
    for (int i = 0; i < n; ++i) {
        s[i] = {uint8_t(clampf(std::round(stops[i].x * 63.0f), 0.0f, 63.0f)),
                uint8_t(clampf(std::round(stops[i].y * 63.0f), 0.0f, 63.0f)),
                uint8_t(clampf(std::round(stops[i].z * 63.0f), 0.0f, 63.0f))};
    }
    set_ramp(pic, r.first, r.first + r.count - 1, s, n);
}

// Hits nearer than this are ignored, so a ray starting on a surface does not strike it again
// through rounding.
static constexpr float EPS = 1e-3f;

// Needs a unit d, since the quadratic's leading term is taken as 1. From 5 units in front of a
// unit sphere, b = -5 and c = 24 give disc 1 and a hit at 4.
float hit_sphere(vec3 o, vec3 d, vec3 centre, float radius)
{
    const vec3 oc = sub(o, centre);
    const float b = dot(oc, d);
    const float c = dot(oc, oc) - radius * radius;
    const float disc = b * b - c;
    if (disc < 0.0f) return -1.0f;
    const float s = std::sqrt(disc);
    if (-b - s > EPS) return -b - s;
    // The near hit lies behind or at the origin, so a ray starting inside gets the far wall.
    if (-b + s > EPS) return -b + s;
    return -1.0f;
}

float hit_plane_y(vec3 o, vec3 d, float height)
{
    // A ray almost level with the plane counts as a miss, which avoids dividing by nearly zero.
    if (std::fabs(d.y) < 1e-6f) return -1.0f;
    const float t = (height - o.y) / d.y;
    return t > EPS ? t : -1.0f;
}

// Expects unit vectors with n facing against d; eta is the index on the incoming side over that on
// the far side.
bool refract(vec3 d, vec3 n, float eta, vec3& out)
{
    const float cosi = -dot(d, n);
    const float k = 1.0f - eta * eta * (1.0f - cosi * cosi);
    // Total internal reflection: eta 1.5 with cosi 0.6 gives k = -0.44. The output is left
    // unchanged, so callers must test the result.
    if (k < 0.0f) return false;
    out = normalize(add(scale(d, eta), scale(n, eta * cosi - std::sqrt(k))));
    return true;
}

// Schlick's approximation: f0 when looking straight on, rising to 1 at a grazing angle. With f0
// 0.04, a cosi of 0.5 gives 0.07.
float fresnel(float cosi, float f0)
{
    const float m = clampf(1.0f - cosi, 0.0f, 1.0f);
    return f0 + (1.0f - f0) * m * m * m * m * m;
}

camera make_camera(vec3 eye, vec3 target, float fov)
{
    camera cam;
    cam.eye = eye;
    cam.forward = normalize(sub(target, eye));
    // The view must not point straight up or down, because the cross product would then be zero
    // and leave no right or up axis.
    cam.right = normalize(cross(cam.forward, {0.0f, 1.0f, 0.0f}));
    cam.up = cross(cam.right, cam.forward);
    // The field of view is horizontal and in radians.
    cam.half_width = std::tan(fov * 0.5f);
    return cam;
}

vec3 ray_through(const camera& cam, float x, float y)
{
    const float sx = ((x + 0.5f) / 160.0f - 1.0f) * cam.half_width;
    // Rows grow downwards, so the sign flips, and 100/160 keeps pixels square on the image plane.
    const float sy = (1.0f - (y + 0.5f) / 100.0f) * cam.half_width * (100.0f / 160.0f);
    return normalize(add(cam.forward, add(scale(cam.right, sx), scale(cam.up, sy))));
}

// Grows evenly in scan order: x = 320 on one row equals x = 0 on the next, so patterns built on it
// continue across the row break.
float wrap_row(int x, int y) { return float(y) + float(x) / 320.0f; }

// One of 16 evenly spread unit gradients for lattice point (x, y).
static void lattice_gradient(int32_t x, int32_t y, uint32_t seed, float& gx, float& gy)
{
    static const float dirs[16][2] = {{1.0f, 0.0f},  {0.924f, 0.383f},   {0.707f, 0.707f},   {0.383f, 0.924f},
                                      {0.0f, 1.0f},  {-0.383f, 0.924f},  {-0.707f, 0.707f},  {-0.924f, 0.383f},
                                      {-1.0f, 0.0f}, {-0.924f, -0.383f}, {-0.707f, -0.707f}, {-0.383f, -0.924f},
                                      {0.0f, -1.0f}, {0.383f, -0.924f},  {0.707f, -0.707f},  {0.924f, -0.383f}};
    uint32_t h = uint32_t(x) * 0x8DA6B343u + uint32_t(y) * 0xD8163841u + seed * 0x9E3779B9u;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    // The top four bits pick one of the 16 directions.
    const float* d = dirs[h >> 28];
    gx = d[0];
    gy = d[1];
}

float lattice_noise2(float x, float y, uint32_t seed, int period)
{
    const float fx = std::floor(x), fy = std::floor(y);
    int32_t ix = int32_t(fx), iy = int32_t(fy);
    const float dx = x - fx, dy = y - fy;
    int32_t ix1 = ix + 1;
    if (period > 0) {
        // The double remainder also handles negative cells: with period 8, cell -1 becomes 7 and
        // its right neighbour 0. Only x repeats.
        ix = ((ix % period) + period) % period;
        ix1 = (ix + 1) % period;
    }
    float g[4][2];
    lattice_gradient(ix, iy, seed, g[0][0], g[0][1]);
    lattice_gradient(ix1, iy, seed, g[1][0], g[1][1]);
    lattice_gradient(ix, iy + 1, seed, g[2][0], g[2][1]);
    lattice_gradient(ix1, iy + 1, seed, g[3][0], g[3][1]);
    const float n00 = g[0][0] * dx + g[0][1] * dy, n10 = g[1][0] * (dx - 1.0f) + g[1][1] * dy;
    const float n01 = g[2][0] * dx + g[2][1] * (dy - 1.0f), n11 = g[3][0] * (dx - 1.0f) + g[3][1] * (dy - 1.0f);
    const float u = dx * dx * dx * (dx * (dx * 6.0f - 15.0f) + 10.0f);
    const float v = dy * dy * dy * (dy * (dy * 6.0f - 15.0f) + 10.0f);
    const float a = n00 + (n10 - n00) * u, b = n01 + (n11 - n01) * u;
    // Unit gradients peak near 0.71 at a cell's middle, so 1.41 brings the range to about -1..1.
    return (a + (b - a) * v) * 1.41f;
}

float lattice_fbm2(float x, float y, int octaves, float gain, uint32_t seed, int period)
{
    float sum = 0.0f, amp = 1.0f, norm = 0.0f, f = 1.0f;
    for (int i = 0; i < octaves; ++i) {
        // The period doubles along with the frequency, so all octaves repeat over the same x
        // distance: period 4 becomes 16 at the third octave, where x is scaled by 4.
        sum += amp * lattice_noise2(x * f, y * f, seed + uint32_t(i) * 7919u, period > 0 ? period << i : 0);
        norm += amp;
        amp *= gain;
        f *= 2.0f;
    }
    // Needs at least one octave, as the norm would otherwise be zero. The result is not clamped
    // and may pass 1.
    return sum / norm * 1.3f;
}
