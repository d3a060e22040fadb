// Bevelled metallic lettering: our own letter skeletons, a distance field,
// chrome faces and lit bevels.
#include "art_logo.h"

#include <algorithm>
#include <cmath>
#include <vector>

// Letter units: cap height 1, x-height XH, strokes 2 * W thick.
static constexpr float W = 0.085f;
// Also the outer diameter of a round bowl: centre-line radius 0.255 plus W is 0.34, and twice that
// is 0.68.
static constexpr float XH = 0.68f;
static constexpr float GAP = 0.09f;    // between letters
static constexpr float SPACE = 0.30f;  // a blank
static constexpr float PI = 3.14159265f;

// One stroke: a bar from (a, b) to (c, d), or an arc around (a, b) with radii
// c and d from angle e to f (degrees, counter-clockwise). Both end square.
// lo and hi clip the stroke vertically (diagonals run past and are cut).
struct stroke {
    // The first 0 ends a glyph's stroke list, so used strokes must be packed at the front of the
    // array.
    char kind = 0;  // 'L' bar, 'A' arc, 0 unused
    float a = 0, b = 0, c = 0, d = 0, e = 0, f = 0;
    float lo = -9.0f, hi = 9.0f;
};

// Coordinates start at the letter's left edge on the baseline, with y pointing up, so descenders
// have a negative lo. The width excludes the gap to the next letter.
struct glyph {
    char ch;
    float width;
    float lo, hi;  // vertical clip of the whole letter
    stroke s[6];
};

// Diagonals run past the letter box and are trimmed by the clips, which gives them flat tops and
// feet. Arc angles may exceed 360 so that the end stays above the start: the lower arc of 's' runs
// from 205 to 450, through 360 and on to the top. Both its arcs meet at height 0.34.
static const glyph glyphs[] = {
    {'a', 0.68f, 0, XH, {{'A', 0.34f, 0.34f, 0.255f, 0.255f, 0, 360}, {'L', 0.595f, 0, 0.595f, XH}}},
    {'c', 0.64f, 0, XH, {{'A', 0.34f, 0.34f, 0.255f, 0.255f, 42, 318}}},
    {'e', 0.68f, 0, XH, {{'A', 0.34f, 0.34f, 0.255f, 0.255f, 0, 318}, {'L', 0.06f, 0.34f, 0.68f, 0.34f}}},
    {'g',
     0.68f,
     -0.34f,
     XH,
     {{'A', 0.34f, 0.34f, 0.255f, 0.255f, 0, 360},
      {'L', 0.595f, XH, 0.595f, 0},
      {'A', 0.34f, 0, 0.255f, 0.255f, 200, 360}}},
    {'h',
     0.68f,
     0,
     1,
     {{'L', W, 0, W, 1}, {'A', 0.34f, 0.34f, 0.255f, 0.255f, 0, 180}, {'L', 0.595f, 0, 0.595f, 0.34f}}},
    {'i', 0.17f, 0, 1, {{'L', W, 0, W, XH}, {'L', W, 0.81f, W, 0.98f}}},
    {'k',
     0.62f,
     0,
     1,
     {{'L', W, 0, W, 1}, {'L', 0.10f, 0.20f, 0.66f, 0.80f, 0, 0, -9, XH}, {'L', 0.26f, 0.44f, 0.70f, -0.10f}}},
    {'l', 0.17f, 0, 1, {{'L', W, 0, W, 1}}},
    {'m',
     1.08f,
     0,
     XH,
     {{'L', W, 0, W, XH},
      {'A', 0.3125f, 0.3675f, 0.2275f, 0.2275f, 0, 180},
      {'L', 0.54f, 0, 0.54f, 0.3675f},
      {'A', 0.7675f, 0.3675f, 0.2275f, 0.2275f, 0, 180},
      {'L', 0.995f, 0, 0.995f, 0.3675f}}},
    {'n',
     0.68f,
     0,
     XH,
     {{'L', W, 0, W, XH}, {'A', 0.34f, 0.34f, 0.255f, 0.255f, 0, 180}, {'L', 0.595f, 0, 0.595f, 0.34f}}},
    {'o', 0.68f, 0, XH, {{'A', 0.34f, 0.34f, 0.255f, 0.255f, 0, 360}}},
    {'p', 0.68f, -0.34f, XH, {{'L', W, -0.34f, W, XH}, {'A', 0.34f, 0.34f, 0.255f, 0.255f, 0, 360}}},
    {'r', 0.56f, 0, XH, {{'L', W, 0, W, XH}, {'A', 0.34f, 0.34f, 0.255f, 0.255f, 48, 180}}},
    {'s',
     0.56f,
     0,
     XH,
     {{'A', 0.275f, 0.4675f, 0.19f, 0.1275f, 25, 270}, {'A', 0.275f, 0.2125f, 0.19f, 0.1275f, 205, 450}}},
    {'t', 0.46f, 0, 1, {{'L', 0.20f, 0, 0.20f, 0.90f}, {'L', 0, XH - W, 0.46f, XH - W}}},
    {'u',
     0.68f,
     0,
     XH,
     {{'L', W, 0.34f, W, XH}, {'A', 0.34f, 0.34f, 0.255f, 0.255f, 180, 360}, {'L', 0.595f, 0, 0.595f, XH}}},
    {'v', 0.70f, 0, XH, {{'L', 0.07f, XH + 0.10f, 0.35f, -0.12f}, {'L', 0.63f, XH + 0.10f, 0.35f, -0.12f}}},
    {'x', 0.68f, 0, XH, {{'L', 0.07f, XH + 0.06f, 0.61f, -0.06f}, {'L', 0.61f, XH + 0.06f, 0.07f, -0.06f}}},
    {'A',
     0.84f,
     0,
     1,
     {{'L', 0.08f, -0.05f, 0.42f, 1.12f}, {'L', 0.76f, -0.05f, 0.42f, 1.12f}, {'L', 0.2f, 0.30f, 0.64f, 0.30f}}},
    {'C', 0.94f, 0, 1, {{'A', 0.5f, 0.5f, 0.415f, 0.415f, 45, 315}}},
    {'E',
     0.56f,
     0,
     1,
     {{'L', W, 0, W, 1}, {'L', 0, 1 - W, 0.56f, 1 - W}, {'L', 0, 0.5f, 0.50f, 0.5f}, {'L', 0, W, 0.56f, W}}},
    {'G', 1.0f, 0, 1, {{'A', 0.5f, 0.5f, 0.415f, 0.415f, 42, 360}, {'L', 0.54f, 0.43f, 1.0f, 0.43f}}},
    {'I', 0.17f, 0, 1, {{'L', W, 0, W, 1}}},
    {'K', 0.74f, 0, 1, {{'L', W, 0, W, 1}, {'L', 0.10f, 0.26f, 0.78f, 1.10f}, {'L', 0.30f, 0.56f, 0.76f, -0.10f}}},
    {'L', 0.54f, 0, 1, {{'L', W, 0, W, 1}, {'L', 0, W, 0.54f, W}}},
    {'M',
     0.98f,
     0,
     1,
     {{'L', W, 0, W, 1},
      {'L', 0.98f - W, 0, 0.98f - W, 1},
      {'L', 0.10f, 1.12f, 0.58f, 0.02f, 0, 0, 0.24f, 9},
      {'L', 0.88f, 1.12f, 0.40f, 0.02f, 0, 0, 0.24f, 9}}},
    {'R',
     0.72f,
     0,
     1,
     {{'L', W, 0, W, 1},
      {'L', W, 1 - W, 0.38f, 1 - W},
      {'A', 0.38f, 0.725f, 0.19f, 0.19f, -90, 90},
      {'L', W, 0.535f, 0.38f, 0.535f},
      {'L', 0.34f, 0.52f, 0.72f, -0.08f}}},
    {'T', 0.68f, 0, 1, {{'L', 0, 1 - W, 0.68f, 1 - W}, {'L', 0.34f, 0, 0.34f, 1}}},
    {'V', 0.92f, 0, 1, {{'L', 0.07f, 1.14f, 0.46f, -0.12f}, {'L', 0.85f, 1.14f, 0.46f, -0.12f}}},
};

// The match is case-sensitive, and nullptr marks a character that takes up space but draws
// nothing.
static const glyph* find_glyph(char ch)
{
    for (const glyph& g : glyphs)
        if (g.ch == ch) return &g;
    return nullptr;
}

// Measuring and placing both step by this amount, so the centring in logo_render agrees with where
// the letters land.
static float advance(char ch)
{
    const glyph* g = find_glyph(ch);
    return g ? g->width + GAP : SPACE;
}

float logo_width(const char* text, const logo_style& style)
{
    float w = 0.0f;
    for (const char* p = text; *p; ++p) w += advance(*p);
    // The last letter's trailing gap is not part of the visible width. For "il" the advances sum
    // to 0.52, leaving 0.43, or 17.2 pixels at size 40.
    return (w - GAP) * style.size;
}

// Signed distance from (x, y) to a bar of half-thickness W with square ends.
static float bar_distance(float x, float y, const stroke& s)
{
    const float mx = (s.a + s.c) * 0.5f, my = (s.b + s.d) * 0.5f;
    float ux = s.c - s.a, uy = s.d - s.b;
    // The two ends must differ, since a zero length would divide by zero below.
    const float len = std::sqrt(ux * ux + uy * uy);
    ux /= len;
    uy /= len;
    // Projecting onto the bar's own axes, measured from its midpoint, makes it a centred box. Both
    // values are negative inside and tell how far the point lies past an end or a long side.
    const float along = std::fabs((x - mx) * ux + (y - my) * uy) - len * 0.5f;
    const float across = std::fabs(-(x - mx) * uy + (y - my) * ux) - W;
    const float ox = std::fmax(along, 0.0f), oy = std::fmax(across, 0.0f);
    // Outside, the first term is the straight distance to the nearest edge or corner. Inside it is
    // zero, and the second term gives the negative depth to the nearest edge.
    return std::sqrt(ox * ox + oy * oy) + std::fmin(std::fmax(along, across), 0.0f);
}

// Signed distance to an elliptic arc of half-thickness W with square ends.
static float arc_distance(float x, float y, const stroke& s)
{
    // Dividing by the radii turns the ellipse into a unit circle. Stroke angles are measured in
    // that scaled frame, here and for the end points below.
    const float qx = (x - s.a) / s.c, qy = (y - s.b) / s.d;
    // atan2 yields -180..180, and the loop lifts that to at least the start angle. For an arc from
    // 205 to 450, a point at 0 degrees becomes 360 and is covered, while one at 190 becomes 550
    // and falls in the opening.
    float ang = std::atan2(qy, qx) * (180.0f / PI);
    while (ang < s.e) ang += 360.0f;
    if (ang <= s.f) {
        const float r = std::sqrt(qx * qx + qy * qy);
        // At the centre the gradient has no direction, so the nearest part of the ring is taken
        // from the smaller radius.
        if (r < 1e-6f) return std::fmin(s.c, s.d) - W;
        const float gx = qx / (r * s.c), gy = qy / (r * s.d);  // gradient of r
        // Dividing by the gradient's length turns the scaled offset back into letter units. This
        // is exact for a circle and a close estimate near the stroke of an ellipse.
        return std::fabs(r - 1.0f) / std::sqrt(gx * gx + gy * gy) - W;
    }
    // Beyond the sweep the nearest part is one of the two cut ends. The distance to it is never
    // negative, so nothing past an end counts as inside.
    float best = 1e9f;
    for (float e : {s.e, s.f}) {
        const float c = std::cos(e * PI / 180.0f), sn = std::sin(e * PI / 180.0f);
        const float ex = s.a + s.c * c, ey = s.b + s.d * sn;
        // The normal of the ellipse at its end point; the cut runs along it, W to each side of the
        // centre line.
        float nx = c / s.c, ny = sn / s.d;
        const float nl = std::sqrt(nx * nx + ny * ny);
        nx /= nl;
        ny /= nl;
        // Distance to the square end: the segment across the stroke there.
        const float px = x - (ex - nx * W), py = y - (ey - ny * W), dx = 2.0f * nx * W, dy = 2.0f * ny * W;
        // Projects the point onto the cut and clamps to its two corners.
        const float t = clampf((px * dx + py * dy) / (dx * dx + dy * dy), 0.0f, 1.0f);
        const float ddx = px - dx * t, ddy = py - dy * t;
        best = std::fmin(best, std::sqrt(ddx * ddx + ddy * ddy));
    }
    return best;
}

static float glyph_distance(const glyph& g, float x, float y)
{
    float d = 1e9f;
    for (const stroke& s : g.s) {
        if (!s.kind) break;
        float ds = s.kind == 'L' ? bar_distance(x, y, s) : arc_distance(x, y, s);
        // Taking the maximum intersects shapes and the minimum joins them, so each stroke is
        // clipped on its own before it merges with the rest.
        ds = std::fmax(ds, std::fmax(s.lo - y, y - s.hi));
        d = std::fmin(d, ds);
    }
    return std::fmax(d, std::fmax(g.lo - y, y - g.hi));
}

// Works in two passes, because bevel and shadow read neighbouring distances that must already be
// computed. Existing layer pixels are compared with the new ones, so the layer must be initialised
// before the first logo.
void logo_render(const char* text, float centre_x, float baseline, const logo_style& st, logo_pixel* layer)
{
    const float left = centre_x - logo_width(text, st) * 0.5f;
    // Leaves room for the one-pixel outline and for a shadow that fades out 3 pixels beyond its
    // shifted shape.
    const float margin = 4.0f + std::fabs(st.shadow_dx) + std::fabs(st.shadow_dy);
    // Pixels left at 1e9 count as far outside, so they produce neither outline nor shadow.
    std::vector<float> field(64000, 1e9f);  // signed distance in pixels, negative inside

    struct placed {
        const glyph* g;
        float x;
    };
    std::vector<placed> line;
    float pen = 0.0f;
    for (const char* p = text; *p; ++p) {
        if (const glyph* g = find_glyph(*p)) line.push_back({g, pen});
        pen += advance(*p);
    }
    const int y0 = int(std::floor(baseline - st.size * 1.0f - margin));
    const int y1 = int(std::ceil(baseline + st.size * 0.34f + margin));
    // Letters reach from -0.34 to 1 in height, so 1.4 covers the whole sideways shift of the
    // shear.
    const float slant_span = st.slant * st.size * 1.4f;
    const int x0 = int(std::floor(left - margin - slant_span));
    const int x1 = int(std::ceil(left + pen * st.size + margin + slant_span));
    const float reach = margin / st.size;
    for (int y = std::max(y0, 0); y <= std::min(y1, 199); ++y) {
        // Screen rows grow downwards, so the sign flips to give height above the baseline, taken
        // at the pixel's centre.
        const float v = (baseline - (float(y) + 0.5f)) / st.size;
        for (int x = std::max(x0, 0); x <= std::min(x1, 319); ++x) {
            // Subtracting the shear maps a slanted pixel back to the upright skeleton. With slant
            // 0.2, a pixel at cap height samples 0.2 units further left.
            const float u = ((float(x) + 0.5f) - left) / st.size - st.slant * v;
            float d = 1e9f;
            for (const placed& pl : line) {
                if (u < pl.x - reach || u > pl.x + pl.g->width + reach) continue;
                d = std::fmin(d, glyph_distance(*pl.g, u - pl.x, v));
            }
            // Lowering the distance before scaling thickens each stroke: bold 0.01 at size 50
            // moves the edge out by half a pixel.
            field[y * 320 + x] = (d - st.bold) * st.size;
        }
    }
    // Clamping lets the gradient and shadow lookups reach past the picture's border.
    auto at = [&](int x, int y) { return field[std::clamp(y, 0, 199) * 320 + std::clamp(x, 0, 319)]; };
    // Raised bevel lit from the upper left; the face reflects a sky above a
    // ground, its horizon swaying a little along the word.
    const float lx = -0.55f, ly = -0.62f, lz = 0.56f;
    for (int y = std::max(y0, 0); y <= std::min(y1, 199); ++y) {
        for (int x = std::max(x0, 0); x <= std::min(x1, 319); ++x) {
            const float d = at(x, y);
            logo_pixel& out = layer[y * 320 + x];
            logo_pixel px{logo_none, 0.0f};
            if (d < -st.bevel) {
                const float horizon = baseline - st.horizon * st.size + 0.05f * st.size * std::sin(float(x) * 0.045f);
                const float v = clampf((horizon - float(y)) / (st.size * 0.62f), -1.0f, 1.0f);
                // Shade 0.5 is the horizon. A pixel 0.62 cap heights above it gets 0, the zenith,
                // and one as far below gets 1.
                px = {logo_face, 0.5f * (1.0f - v)};
            } else if (d < 0.0f) {
                // The bevel's slope points away from the letter's inside.
                float gx = at(x + 1, y) - at(x - 1, y), gy = at(x, y + 1) - at(x, y - 1);
                const float gl = std::sqrt(gx * gx + gy * gy);
                // Along a stroke's middle the gradient can vanish; it is then left unscaled and
                // the normal faces the viewer.
                if (gl > 1e-4f) {
                    gx /= gl;
                    gy /= gl;
                }
                // A bevel width of 0 cannot divide here, since the face test above then takes all
                // inside pixels.
                const float depth = -d / st.bevel;  // 0 at the edge, 1 at the face
                // The slope eases from 1.1 at the edge to 0.605 at the face, which makes the bevel
                // look rounded.
                const float tilt = 1.1f * (1.0f - 0.45f * depth);
                float nx = gx * tilt, ny = gy * tilt, nz = 1.0f;
                const float nl = std::sqrt(nx * nx + ny * ny + nz * nz);
                nx /= nl;
                ny /= nl;
                nz /= nl;
                const float diffuse = std::fmax(0.0f, nx * lx + ny * ly + nz * lz);
                // Mirror of the light for a viewer straight in front.
                const float rz = 2.0f * (nx * lx + ny * ly + nz * lz) * nz - lz;
                const float specular = std::pow(std::fmax(0.0f, rz), 12.0f);
                px = {logo_bevel, clampf(0.08f + 0.78f * diffuse + 0.5f * specular, 0.0f, 1.0f)};
            } else if (d < 1.0f) {
                px = {logo_outline, 0.0f};
            } else {
                // Looks back along the shadow offset to ask whether the letter covers the point
                // that would cast onto this pixel.
                const float ds = at(int(float(x) - st.shadow_dx), int(float(y) - st.shadow_dy));
                // Full strength from 1 pixel inside the shifted shape, half at 1 pixel outside,
                // none from 3 pixels on.
                const float strength = 1.0f - smoothstep(-1.0f, 3.0f, ds);
                if (strength > 0.0f) px = {logo_shadow, strength};
            }
            // A higher part wins, and between equal parts the earlier logo stays. Overlapping
            // shadows keep the stronger one instead of adding up.
            if (px.part > out.part || (px.part == logo_shadow && out.part == logo_shadow && px.shade > out.shade))
                out = px;
        }
    }
}

void set_chrome_ramp(picture& pic, int first, int count, rgb6 zenith, rgb6 sky_horizon, rgb6 ground_horizon,
                     rgb6 ground)
{
    // logo_paint splits the ramp with the same division, so both need the same first entry and
    // count. With 16 entries from 32, the sky gets 32..39 and the ground 40..47.
    const int half = count / 2;
    const rgb6 sky[] = {zenith, sky_horizon};
    const rgb6 earth[] = {ground_horizon, ground};
    set_ramp(pic, first, first + half - 1, sky, 2);
    set_ramp(pic, first + half, first + count - 1, earth, 2);
}

// Shadow pixels are left untouched here, so darkening the background by their strength falls to
// the caller.
void logo_paint(picture& pic, const logo_pixel* layer, int chrome_first, int chrome_count, int bevel_first,
                int bevel_count, uint8_t outline)
{
    const int half = chrome_count / 2;
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 320; ++x) {
            const logo_pixel& p = layer[y * 320 + x];
            uint8_t& dst = pic.pixels[y * 320 + x];
            if (p.part == logo_face) {
                // Sky and ground halves dither separately: the horizon stays sharp.
                if (p.shade < 0.5f)
                    dst = dither_ramp(p.shade * 2.0f, x, y, chrome_first, half);
                else
                    dst = dither_ramp((p.shade - 0.5f) * 2.0f, x, y, chrome_first + half, chrome_count - half);
            } else if (p.part == logo_bevel) {
                dst = dither_ramp(p.shade, x, y, bevel_first, bevel_count);
            } else if (p.part == logo_outline) {
                dst = outline;
            }
        }
    }
}

void paint_glint(picture& pic, int x, int y, int radius, int first, int count)
{
    for (int i = -radius; i <= radius; ++i) {
        // Dividing by radius + 1 keeps the tips above zero and allows a radius of 0.
        const float fall = 1.0f - float(std::abs(i)) / float(radius + 1);
        // With 16 entries and radius 3, the centre takes entry 15 of the ramp and the tips entry
        // 9.
        const int idx = first + int(float(count - 1) * (0.55f + 0.45f * fall));
        put_pixel(pic, x + i, y, uint8_t(idx));
        put_pixel(pic, x, y + i, uint8_t(idx));
        // Short diagonals fill out the core; with a radius below 3 only the centre qualifies.
        if (std::abs(i) <= radius / 3) {
            put_pixel(pic, x + i, y + i, uint8_t(idx));
            put_pixel(pic, x + i, y - i, uint8_t(idx));
        }
    }
}
