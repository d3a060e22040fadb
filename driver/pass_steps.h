// The steps of a pass after its opening pictures, in the order it takes
// them: the timed parts (named as in the frame log) and the cards and slides
// between them. The pass, its tests and the benchmarks read this one table.
#pragma once
#include <cstdint>
#include <span>

// How the pass puts a part's picture in place before it.
enum class picture_put : uint8_t {
    none,    // the step draws on no picture of its own
    loaded,  // loaded unseen
    shown,   // shown first as a slide, for SLIDE_SECONDS
    kept,    // left in place by the step before
};

constexpr int16_t SLIDE_SECONDS = 2;
// A step that the pass takes whatever its start number.
constexpr int16_t EVERY_START = INT16_MAX;

struct pass_step {
    const char* part;     // the timed part's name in the frame log; null for a card or the slides
    int16_t (*run)();     // takes the step; the whole seconds of animation it ran
    int16_t last_start;   // the highest start number whose pass takes it
    const char* picture;  // the picture it draws on, or null
    picture_put put;
    void (*first)();   // what the pass does before it, or null
    bool abort_check;  // whether Alt+Esc is looked for after it
};

extern const std::span<const pass_step> pass_steps;
