// Sprite sheets: numbered cells cut from a picture, drawn with colour 0
// transparent at full size or reduced.
#pragma once
#include <cstdint>

class sprite {
public:
    uint8_t** frames;
    int16_t width;
    int16_t height;
    int16_t last_x;
    int16_t last_y;
    uint8_t* background;

    sprite(int16_t frame_count, int16_t width, int16_t height);
    void grab(const uint8_t* src, int16_t frame, int16_t x, int16_t y);
    void put(int16_t frame, int16_t x, int16_t y, uint8_t* dest);
    void put_3d(int16_t frame, int16_t x, int16_t y, int16_t step, uint8_t* dest);
    // Not called by the demo: puts the background that `put` saved back,
    // kept (and tested) as the other half of `put`.
    void erase(uint8_t* dest);
};

extern sprite font2, font3, font4, balls;

void get_pcx_sprites();
// The four sheets as a fresh program has them: no cell cut, nothing saved.
void sprite_sheets_reset();
