// Instrument synthesis. Tonal samples are rendered at the C-2 playback rate
// and drums at the C-3 rate, so each plays back at the rate it was made for.
#include "mod_synth.h"

#include <algorithm>
#include <cmath>
#include <functional>

static constexpr double TAU = 6.283185307179586;

// A deterministic noise source (xorshift32), values in -1..1.
struct noise {
    uint32_t state;
    double next()
    {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return double(state) / 2147483648.0 - 1.0;
    }
};

// One-pole low-pass: coefficient for a cut-off frequency at a sample rate.
static double one_pole(double hz, double rate) { return 1.0 - std::exp(-TAU * hz / rate); }

// Scales to `peak` (of 127) and rounds to signed 8 bits. Keeps the sample's
// first word at 0, as trackers expect of one-shot samples.
static std::vector<int8_t> to_8bit(std::vector<double> wave, double peak, bool one_shot)
{
    if (wave.size() % 2) wave.push_back(0.0);
    double top = 1e-9;
    for (double v : wave) top = std::max(top, std::fabs(v));
    std::vector<int8_t> out(wave.size());
    for (size_t i = 0; i < wave.size(); ++i)
        out[i] = int8_t(std::clamp(std::lround(wave[i] / top * 127.0 * peak), -128L, 127L));
    if (one_shot && out.size() >= 2) out[0] = out[1] = 0;
    return out;
}

static mod_sample one_shot(std::vector<double> wave, double peak)
{
    mod_sample s;
    s.data = to_8bit(std::move(wave), peak, true);
    return s;
}

// A partial of a looped tonal sample: `cycles` whole cycles per loop and an
// amplitude over time (seconds); from the loop start on the amplitude stays
// at its value there, which keeps the loop seamless.
struct partial {
    int cycles;
    double phase;
    std::function<double(double)> amplitude;
};

// The loop length (even, near `approx`) for which `hz` at the C-2 rate holds
// a whole number of cycles, a multiple of `multiple`, closest in pitch.
static int tuned_loop(double hz, int approx, int multiple, int* cycles)
{
    double best_error = 1e9;
    int best = approx;
    for (int len = approx - approx / 8; len <= approx + approx / 8; len += 2) {
        const int k = std::max(1, int(std::lround(hz * len / MOD_RATE_C2 / multiple))) * multiple;
        const double error = std::fabs(std::log2(k * MOD_RATE_C2 / len / hz));
        if (error < best_error) {
            best_error = error;
            best = len;
            *cycles = k;
        }
    }
    return best;
}

// Renders `attack` samples of onset and one loop of `loop` samples.
static mod_sample looped(const std::vector<partial>& partials, int attack, int loop, double peak)
{
    attack += attack % 2;
    std::vector<double> wave(static_cast<size_t>(attack + loop));
    const double loop_time = attack / MOD_RATE_C2;
    for (const partial& p : partials) {
        const double w = TAU * p.cycles / loop;
        const double held = p.amplitude(loop_time);
        for (int t = 0; t < attack + loop; ++t) {
            const double a = t < attack ? p.amplitude(t / MOD_RATE_C2) : held;
            if (a != 0.0) wave[size_t(t)] += a * std::sin(w * t + p.phase);
        }
    }
    mod_sample s;
    s.data = to_8bit(std::move(wave), peak, false);
    s.loop_start = uint32_t(attack);
    s.loop_length = uint32_t(loop);
    return s;
}

mod_sample synth_kick()
{
    const double rate = MOD_RATE_C3;
    const int n = int(0.32 * rate);
    std::vector<double> w(static_cast<size_t>(n));
    noise click{0x1234567u};
    double phase = 0.0;
    for (int i = 0; i < n; ++i) {
        const double t = i / rate;
        const double hz = 46.0 + 130.0 * std::exp(-t / 0.03);
        phase += TAU * hz / rate;
        const double body = std::sin(phase) * std::exp(-t / 0.11) * std::min(1.0, t / 0.002);
        const double tick = t < 0.004 ? click.next() * 0.35 * (1.0 - t / 0.004) : 0.0;
        w[size_t(i)] = std::tanh(1.6 * body) + tick;
    }
    const int fade = int(0.03 * rate);
    for (int i = 0; i < fade; ++i) w[size_t(n - 1 - i)] *= double(i) / fade;
    return one_shot(std::move(w), 1.0);
}

mod_sample synth_snare()
{
    const double rate = MOD_RATE_C3;
    const int n = int(0.24 * rate);
    std::vector<double> w(static_cast<size_t>(n));
    noise hiss{0x2468ace1u};
    const double hp = one_pole(900.0, rate), lp = one_pole(6500.0, rate);
    double low = 0.0, smooth = 0.0, phase = 0.0;
    for (int i = 0; i < n; ++i) {
        const double t = i / rate;
        phase += TAU * (180.0 + 60.0 * std::exp(-t / 0.01)) / rate;
        const double x = hiss.next();
        low += hp * (x - low);
        smooth += lp * ((x - low) - smooth);
        const double body = std::sin(phase) * 0.7 * std::exp(-t / 0.04);
        const double rattle = smooth * 1.6 * std::exp(-t / 0.07);
        w[size_t(i)] = (body + rattle) * (1.0 - double(i) / n);
    }
    return one_shot(std::move(w), 1.0);
}

// Six detuned square waves (a metallic ring) over high-passed noise.
static std::vector<double> metal(double seconds, double decay, uint32_t seed)
{
    const double rate = MOD_RATE_C3;
    const int n = int(seconds * rate);
    static const double ring[] = {317.0, 469.0, 571.0, 807.0, 835.0, 1233.0};
    std::vector<double> w(static_cast<size_t>(n));
    noise hiss{seed};
    const double hp = one_pole(5000.0, rate);
    double low = 0.0;
    for (int i = 0; i < n; ++i) {
        const double t = i / rate;
        double sq = 0.0;
        for (double hz : ring) sq += std::sin(TAU * hz * 2.0 * t) > 0.0 ? 1.0 : -1.0;
        const double x = hiss.next() + 0.12 * sq;
        low += hp * (x - low);
        const double env = std::exp(-t / decay) * std::min(1.0, t / 0.0008);
        w[size_t(i)] = (x - low) * env * (1.0 - double(i) / n);
    }
    return w;
}

mod_sample synth_hihat(bool open)
{
    return one_shot(open ? metal(0.34, 0.11, 0x13579bdfu) : metal(0.07, 0.016, 0x0badf00du), 1.0);
}

// The crash comes with a kick in it, so a downbeat on the one drum channel
// keeps its weight.
mod_sample synth_crash()
{
    std::vector<double> w = metal(1.3, 0.45, 0xfeedbeefu);
    const mod_sample kick = synth_kick();
    for (size_t i = 0; i < kick.data.size() && i < w.size(); ++i) w[i] = 0.55 * w[i] + kick.data[i] / 127.0 * 0.6;
    return one_shot(std::move(w), 1.0);
}

mod_sample synth_whoosh()
{
    const double rate = MOD_RATE_C2;
    const int n = int(2.6 * rate);
    std::vector<double> w(static_cast<size_t>(n));
    noise hiss{0x5eed5eedu};
    double low = 0.0, band = 0.0;
    for (int i = 0; i < n; ++i) {
        const double t = i / rate, u = t / 2.6;
        // A resonant state-variable filter whose centre rises and falls.
        const double hz = 250.0 + 2200.0 * std::sin(3.14159265 * u) * std::sin(3.14159265 * u);
        const double f = 2.0 * std::sin(3.14159265 * hz / rate);
        const double high = hiss.next() - low - 0.35 * band;
        band += f * high;
        low += f * band;
        w[size_t(i)] = band * std::sin(3.14159265 * u);
    }
    return one_shot(std::move(w), 0.9);
}

mod_sample synth_bass()
{
    const double hz = 130.8128;
    int k = 0;
    const int loop = tuned_loop(hz, 1270, 1, &k);
    std::vector<partial> ps;
    for (int h = 1; h <= 24; ++h) {
        const double base = (h % 2 ? 1.0 : 0.6) / h;
        ps.push_back({h * k, 0.0, [=](double t) {
                          const double cut = 3.2 + 10.0 * std::exp(-t / 0.06);
                          const double r = h / cut;
                          return base / std::sqrt(1.0 + r * r * r * r) * (1.0 + 0.5 * std::exp(-t / 0.03));
                      }});
    }
    return looped(ps, int(0.16 * MOD_RATE_C2), loop, 1.0);
}

mod_sample synth_pad(bool minor)
{
    const double hz = 130.8128;
    // Just intonation keeps the triad periodic: 10:12:15 (minor), 4:5:6 (major).
    const int multiple = minor ? 10 : 4;
    const double third = minor ? 1.2 : 1.25;
    int k = 0;
    const int loop = tuned_loop(hz, 8000, multiple, &k);
    const double attack = 0.3;
    const double tones[] = {1.0, third, 1.5, 2.0};
    const double weight[] = {1.0, 0.8, 0.8, 0.45};
    std::vector<partial> ps;
    double phase = 0.3;
    for (int i = 0; i < 4; ++i) {
        const int c = int(std::lround(k * tones[i]));
        for (int voice = 0; voice < 2; ++voice)
            for (int h = 1; h <= 6; ++h) {
                const double a = weight[i] / std::pow(h, 1.6) * (voice ? 0.7 : 1.0);
                phase += 2.39996;  // golden-angle spread keeps the peaks low
                ps.push_back({h * (c + voice * (i % 2 ? -1 : 1)), phase, [=](double t) {
                                  const double s = std::sin(1.5707963 * std::min(1.0, t / attack));
                                  return a * s * s;
                              }});
            }
    }
    return looped(ps, int(attack * MOD_RATE_C2), loop, 1.0);
}

mod_sample synth_lead_soft()
{
    const double hz = 261.6256;
    int k = 0;
    const int loop = tuned_loop(hz, 4000, 1, &k);
    std::vector<partial> ps;
    for (int voice = 0; voice < 2; ++voice)
        for (int h = 1; h <= 9; ++h) {
            const double a = (h % 2 ? 1.0 / (h * h) : (h == 2 ? 0.12 : 0.0)) * (voice ? 0.3 : 1.0);
            if (a == 0.0) continue;
            ps.push_back({h * (k + voice), 0.5 * voice,
                          [=](double t) { return a * (1.0 + 1.5 * (h > 1) * std::exp(-t / 0.025)); }});
        }
    return looped(ps, int(0.06 * MOD_RATE_C2), loop, 1.0);
}

mod_sample synth_lead_bright()
{
    const double hz = 261.6256;
    int k = 0;
    const int loop = tuned_loop(hz, 4000, 1, &k);
    const double duty = 0.3;
    std::vector<partial> ps;
    for (int voice = 0; voice < 2; ++voice)
        for (int h = 1; h <= 14; ++h) {
            const double a = std::sin(3.14159265 * h * duty) / h / (1.0 + h * h / 100.0) * (voice ? 0.35 : 1.0);
            ps.push_back({h * (k + voice), 1.1 * voice,
                          [=](double t) { return a * (1.0 + 0.8 * (h > 2) * std::exp(-t / 0.04)); }});
        }
    return looped(ps, int(0.08 * MOD_RATE_C2), loop, 1.0);
}

mod_sample synth_bell()
{
    const double rate = MOD_RATE_C2, hz = 523.2511;
    const int n = int(1.4 * rate);
    static const double amp[] = {1.0, 0.45, 0.5, 0.2, 0.25, 0.1, 0.12};
    static const double decay[] = {0.9, 0.5, 0.3, 0.15, 0.1, 0.07, 0.05};
    std::vector<double> w(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        const double t = i / rate;
        double v = 0.0;
        for (int h = 1; h <= 7; ++h) v += amp[h - 1] * std::exp(-t / decay[h - 1]) * std::sin(TAU * hz * h * t);
        w[size_t(i)] = v * std::min(1.0, t / 0.002) * std::min(1.0, (n - i) / (0.1 * rate));
    }
    return one_shot(std::move(w), 1.0);
}
