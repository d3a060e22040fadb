#version 300 es
// The looks of the picture, drawn where a GPU draws it: the screen's palette
// indexes (an R8 texture, 320x200 or 720x400) through the DAC (a 256x1 RGBA
// texture) into the picture's rectangle of the output, black around it. The
// CPU draws the same looks (platform/look/cpu_scale.cpp and crt.cpp): nearest
// and sharp to the byte, in the same integer steps; crt within rounding,
// since the CPU works from tables. PHILOSOPHY.md says what the crt look
// imitates and why its numbers are what they are. Written in GLSL ES 3.00;
// desktop OpenGL takes it with "#version 330 core" in place of the first line.
precision highp float;
precision highp int;

// The crt look's numbers (the C++ build reads these lines too; keep each on
// one line, "const TYPE CRT_NAME = VALUE;").
const int CRT_BEAM_LINES = 400;            // the VGA's scan lines per picture, text and graphics alike
const int CRT_MIN_PIXELS_PER_LINE = 3;     // fewer: the softened sharp look instead of beam lines
const float CRT_GAMMA = 2.2;               // the tube's light against its signal
const float CRT_SIGMA_DARK = 0.26;         // the spot's vertical radius for a black signal, in line pitches
const float CRT_SIGMA_BRIGHT = 0.42;       // and for a full one
const float CRT_HALO = 0.10;               // the share of the light scattered into a wider halo
const float CRT_SIGMA_HALO = 0.60;         // that halo's radius, in line pitches
const float CRT_SOFTNESS_DOTS = 0.80;      // width of the beam's rise across, in dots of a 720-dot line

// Which look, as the looks' table (platform/look/looks.cpp) names them; the
// C++ build reads these lines as it reads the crt look's. LOOK_NEAREST
// serves the square look too (its rectangle holds whole multiples).
const int LOOK_NEAREST = 0;
const int LOOK_SHARP = 1;
const int LOOK_CRT = 2;

uniform sampler2D u_indexes;  // R8: the palette index of each pixel, row 0 the top
uniform sampler2D u_palette;  // 256x1 RGBA8: the DAC's colours
uniform ivec4 u_rect;         // the picture's rectangle in output pixels, x, y from the top left, w, h
uniform int u_output_height;  // the output's height, to count rows from the top
uniform int u_look;

out vec4 frag_colour;

// The colour of source pixel (x, y), 0 to 255 a channel.
ivec3 source_pixel(int x, int y)
{
    int index = int(texelFetch(u_indexes, ivec2(x, y), 0).r * 255.0 + 0.5);
    return ivec3(texelFetch(u_palette, ivec2(index, 0), 0).rgb * 255.0 + 0.5);
}

// Nearest: the source pixel under output pixel i's centre, in integers.
int nearest_tap(int i, int source, int size) { return (2 * i + 1) * source / (2 * size); }

// Sharp along one axis: the source enlarged `multiple` times and sampled
// linearly at output pixel i's centre, the weight in 1/256 steps. Returns
// the two source pixels and the second one's weight.
ivec3 sharp_tap(int i, int source, int multiple, int size)
{
    int enlarged = source * multiple;
    // floor((2i + 1) * enlarged * 256 / (2 * size)) - 128 without
    // overflowing 32 bits.
    int a = (2 * i + 1) * enlarged;
    int u = (a / (2 * size)) * 256 + (a % (2 * size)) * 256 / (2 * size) - 128;
    int t0 = u < 0 ? 0 : u / 256;
    int t1 = min(t0 + 1, enlarged - 1);
    int first = t0 / multiple;
    int second = t1 / multiple;
    int weight = (u < 0 || first == second) ? 0 : u % 256;
    return ivec3(first, weight == 0 ? first : second, weight);
}

ivec3 blend(ivec3 a, ivec3 b, int w) { return (a * (256 - w) + b * w + 128) / 256; }

vec3 sharp(ivec2 p, ivec2 source)
{
    ivec2 multiple = max(ivec2(1), u_rect.zw / source);
    bool linear = multiple.x > 1 || multiple.y > 1;
    ivec3 tx = linear ? sharp_tap(p.x, source.x, multiple.x, u_rect.z)
                      : ivec3(nearest_tap(p.x, source.x, u_rect.z), nearest_tap(p.x, source.x, u_rect.z), 0);
    ivec3 ty = linear ? sharp_tap(p.y, source.y, multiple.y, u_rect.w)
                      : ivec3(nearest_tap(p.y, source.y, u_rect.w), nearest_tap(p.y, source.y, u_rect.w), 0);
    ivec3 top = blend(source_pixel(tx.x, ty.x), source_pixel(tx.y, ty.x), tx.z);
    ivec3 bottom = blend(source_pixel(tx.x, ty.y), source_pixel(tx.y, ty.y), tx.z);
    return vec3(blend(top, bottom, ty.z)) / 255.0;
}

vec3 to_light(vec3 signal) { return pow(signal, vec3(CRT_GAMMA)); }
vec3 to_signal(vec3 light) { return pow(clamp(light, 0.0, 1.0), vec3(1.0 / CRT_GAMMA)); }

// One beam line's light at output column x: the source row's pixels with
// the beam's rise between them, a ramp CRT_SOFTNESS_DOTS wide (and never
// narrower than an output pixel), mixed as light.
vec3 beam_row(int x, int row, ivec2 source)
{
    float u = (float(x) + 0.5) * float(source.x) / float(u_rect.z) - 0.5;
    float i0 = floor(u);
    float ramp = max(CRT_SOFTNESS_DOTS * float(source.x) / 720.0, float(source.x) / float(u_rect.z));
    float w = clamp((u - i0 - 0.5) / ramp + 0.5, 0.0, 1.0);
    int first = clamp(int(i0), 0, source.x - 1);
    int second = clamp(int(i0) + 1, 0, source.x - 1);
    vec3 a = to_light(vec3(source_pixel(first, row)) / 255.0);
    vec3 b = to_light(vec3(source_pixel(second, row)) / 255.0);
    return mix(a, b, w);
}

// erf, Abramowitz and Stegun 7.1.26 (within 1.5e-7; GLSL has none).
vec3 erf3(vec3 x)
{
    vec3 s = sign(x);
    vec3 a = abs(x);
    vec3 t = 1.0 / (1.0 + 0.3275911 * a);
    vec3 y = 1.0 - (((((1.061405429 * t - 1.453152027) * t) + 1.421413741) * t - 0.284496736) * t + 0.254829592) * t *
                       exp(-a * a);
    return s * y;
}

// The mean over an output pixel (distance d from the line's centre, reach as
// tall as `reach`, in line pitches) of a Gaussian spot of radius sigma whose
// integral is one.
vec3 spot(float d, float reach, vec3 sigma)
{
    vec3 k = 1.0 / (sigma * sqrt(2.0));
    return (erf3((d + reach) * k) - erf3((d - reach) * k)) / (4.0 * reach);
}

// The crt look: output row y sees the three beam lines nearest its centre.
// Where the lines are flat, the share of the pixel each covers is counted
// in integers (units of 1/h of a line), so that edges which meet a pixel's
// edge exactly leave no stray light.
vec3 crt(ivec2 p, ivec2 source)
{
    int h = u_rect.w;
    int centre = (2 * p.y + 1) * CRT_BEAM_LINES;
    int nearest = centre / (2 * h);
    float offset = float(centre % (2 * h)) / float(2 * h);  // of the centre from line `nearest`'s top
    float reach = min(0.5 * float(CRT_BEAM_LINES) / float(h), 1.0);
    bool lines = h >= CRT_MIN_PIXELS_PER_LINE * CRT_BEAM_LINES;
    int start = p.y * CRT_BEAM_LINES;
    int covered = 0;
    vec3 light = vec3(0.0);
    for (int k = nearest - 1; k <= nearest + 1; ++k) {
        int overlap = max(0, min(start + CRT_BEAM_LINES, (k + 1) * h) - max(start, k * h));
        covered += overlap;
        if (k < 0 || k >= CRT_BEAM_LINES) continue;
        vec3 beam = beam_row(p.x, k * source.y / CRT_BEAM_LINES, source);
        if (lines) {
            float d = offset + float(nearest - k) - 0.5;
            vec3 sigma = mix(vec3(CRT_SIGMA_DARK), vec3(CRT_SIGMA_BRIGHT), to_signal(beam));
            light += beam * ((1.0 - CRT_HALO) * spot(d, reach, sigma) + CRT_HALO * spot(d, reach, vec3(CRT_SIGMA_HALO)));
        } else {
            light += beam * float(overlap);
        }
    }
    return to_signal(lines ? light : light / float(covered));
}

void main()
{
    ivec2 p = ivec2(int(gl_FragCoord.x), u_output_height - 1 - int(gl_FragCoord.y)) - u_rect.xy;
    if (p.x < 0 || p.y < 0 || p.x >= u_rect.z || p.y >= u_rect.w) {
        frag_colour = vec4(0.0, 0.0, 0.0, 1.0);
        return;
    }
    ivec2 source = textureSize(u_indexes, 0);
    vec3 colour;
    if (u_look == LOOK_CRT)
        colour = crt(p, source);
    else if (u_look == LOOK_SHARP)
        colour = sharp(p, source);
    else
        colour = vec3(source_pixel(nearest_tap(p.x, source.x, u_rect.z), nearest_tap(p.y, source.y, u_rect.w))) / 255.0;
    frag_colour = vec4(colour, 1.0);
}
