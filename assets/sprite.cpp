// Sprite sheets: equal cells cut from a 320x200 picture, drawn with colour 0
// transparent at full size (saving what they cover) or reduced by skipping
// pixels. Also the four global sheets and their filling at start-up.
#include "assets/sprite.h"

#include <algorithm>
#include <utility>

#include "assets/pcx.h"
#include "platform/pc/textcon.h"
#include "platform/pc/vga.h"

// Built before main in this order: font2, font3, font4, balls.
sprite font2(55, 8, 10);
sprite font3(38, 14, 15);
sprite font4(76, 6, 6);
sprite balls(4, 28, 26);

sprite::sprite(int16_t frame_count, int16_t width, int16_t height)
    : frames(new uint8_t*[frame_count]()),
      width(width),
      height(height),
      last_x(0),
      last_y(0),
      background(new uint8_t[int32_t(width) * height]())
{
}

void sprite::grab(const uint8_t* src, int16_t frame, int16_t x, int16_t y)
{
    // A cell lying outside the picture stays blank rather than undefined.
    delete[] frames[frame];
    uint8_t* cell = new uint8_t[int32_t(width) * height]();
    frames[frame] = cell;
    if (x < 0 || y < 0 || x + width > 320 || y + height > 200) return;
    for (int32_t r = 0; r < height; ++r)
        for (int32_t c = 0; c < width; ++c) cell[r * width + c] = src[(y + r) * 320 + x + c];
}

// One row of a put. A transparent pixel is stored back unchanged, so that
// the row has no branch and the compiler moves it in vectors; the scroller
// puts fourteen glyphs every frame.
static void put_row(uint8_t* __restrict dest, const uint8_t* __restrict cell, uint8_t* __restrict saved, int32_t width)
{
    for (int32_t c = 0; c < width; ++c) {
        const uint8_t under = dest[c];
        saved[c] = under;
        dest[c] = cell[c] != 0 ? cell[c] : under;
    }
}

void sprite::put(int16_t frame, int16_t x, int16_t y, uint8_t* dest)
{
    const uint8_t* cell = frames[frame];
    uint8_t* row = dest + (int32_t(y) * 320 + x);
    for (int32_t r = 0; r < height; ++r, row += 320) put_row(row, cell + r * width, background + r * width, width);
    last_x = x;
    last_y = y;
}

void sprite::put_3d(int16_t frame, int16_t x, int16_t y, int16_t step, uint8_t* dest)
{
    last_x = x;
    last_y = y;
    if (!(width > step && step > 0)) return;
    const uint8_t* cell = frames[frame];
    // The only clip: offsets are 16-bit, and those at or past SCREEN_BYTES are
    // skipped, so a cell off an edge wraps onto a neighbouring row.
    int16_t row = int16_t(y - step / 2);
    for (int32_t sr = 0; sr < height; sr += step, ++row) {
        int16_t column = int16_t(x - step / 2);
        for (int32_t sc = 0; sc < width; sc += step, ++column) {
            const uint8_t v = cell[sr * width + sc];
            const uint16_t offset = uint16_t(row * 320 + column);
            if (v != 0 && offset < SCREEN_BYTES) dest[offset] = v;
        }
    }
}

void sprite::erase(uint8_t* dest)
{
    int32_t pos = int32_t(last_y) * 320 + last_x;
    int32_t i = 0;
    for (int16_t r = 0; r < height; ++r) {
        for (int16_t c = 0; c < width; ++c) dest[pos++] = background[i++];
        pos += 320 - width;
    }
}

// Cuts `count` cells of `sheet` row by row from the slot's picture; a row of
// cells ends when x reaches `row_end`.
static void grab_sheet(sprite& sheet, int16_t count, int16_t row_end)
{
    int16_t x = 0;
    int16_t y = 0;
    for (int16_t frame = 0; frame < count; ++frame) {
        sheet.grab(pcxbuf.image, frame, x, y);
        x = int16_t(x + sheet.width);
        if (x >= row_end) {
            x = 0;
            y = int16_t(y + sheet.height);
        }
    }
}

static void show_loading()
{
    clrscr();
    gotoxy(1, 11);
    ctr_printf("Loading");
}

void sprite_sheets_reset()
{
    const std::pair<sprite*, int> sheets[] = {{&font2, 55}, {&font3, 38}, {&font4, 76}, {&balls, 4}};
    for (const auto& [sheet, cells] : sheets) {
        for (int i = 0; i < cells; ++i) {
            delete[] sheet->frames[i];
            sheet->frames[i] = nullptr;
        }
        std::fill(sheet->background, sheet->background + int32_t(sheet->width) * sheet->height, uint8_t(0));
        sheet->last_x = 0;
        sheet->last_y = 0;
    }
}

void get_pcx_sprites()
{
    load_pic("VELMARIK.13");
    show_loading();
    grab_sheet(font2, 55, 232);

    load_pic("VELMARIK.02");
    show_loading();
    grab_sheet(font3, 38, 308);

    load_pic("VELMARIK.04");
    grab_sheet(font4, 76, 318);

    load_pic("VELMARIK.15");
    for (int16_t frame = 0; frame < 4; ++frame) balls.grab(pcxbuf.image, frame, int16_t(frame * 28), 0);
}
