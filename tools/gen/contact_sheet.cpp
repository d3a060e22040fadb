// Proof prints of the pictures and the sheet cells, as PNG files.
#include "contact_sheet.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "glyphs.h"
#include "png_writer.h"

namespace {

struct canvas {
    int width, height;
    std::vector<uint8_t> rgb;  // 3 bytes a pixel, rows top to bottom

    canvas(int w, int h, uint8_t grey) : width(w), height(h), rgb(size_t(w) * h * 3, grey) {}

    void put(int x, int y, uint32_t colour)
    {
        if (x < 0 || y < 0 || x >= width || y >= height) return;
        uint8_t* p = &rgb[(size_t(y) * width + x) * 3];
        p[0] = uint8_t(colour >> 16);
        p[1] = uint8_t(colour >> 8);
        p[2] = uint8_t(colour);
    }

    void block(int x, int y, int size, uint32_t colour)
    {
        for (int j = 0; j < size; ++j)
            for (int i = 0; i < size; ++i) put(x + i, y + j, colour);
    }
};

// The 8-bit colour that the VGA DAC shows for palette entry `index`.
uint32_t dac_colour(const picture& pic, int index)
{
    uint32_t c = 0;
    for (int k = 0; k < 3; ++k) {
        const uint32_t v = pic.palette[index * 3 + k] & 63;
        c = c << 8 | (v << 2 | v >> 4);
    }
    return c;
}

constexpr uint32_t LABEL = 0xE0E8FF, GAP = 0x303038;

// Text in font4's designs, each pixel a `size` square.
void label(canvas& out, int x, int y, const char* text, int size, uint32_t colour)
{
    for (; *text; ++text, x += 6 * size) {
        const int cell = font4_cell(*text);
        if (cell < 0) continue;
        for (int r = 0; r < FONT4_ROWS; ++r)
            for (int c = 0; c < 5; ++c)
                if (glyph_bit(font4_glyph(cell), r, c)) out.block(x + c * size, y + r * size, size, colour);
    }
}

// A cell of a sheet picture, enlarged; its 0 pixels show black.
void draw_cell(canvas& out, const picture& sheet, const picture& colours, int sx, int sy, int w, int h, int x, int y,
               int size)
{
    for (int r = 0; r < h; ++r)
        for (int c = 0; c < w; ++c)
            out.block(x + c * size, y + r * size, size, dac_colour(colours, sheet.pixels[(sy + r) * 320 + sx + c]));
}

bool write_png(const std::string& path, const canvas& img)
{
    return ::write_png(path, img.width, img.height, 3, img.rgb.data());
}

const picture* find(const painted_picture* pics, int count, const char* number)
{
    for (int i = 0; i < count; ++i)
        if (std::strcmp(pics[i].number, number) == 0) return pics[i].pic;
    return nullptr;
}

// The generator's own copies of the font2 and font3 maps, for the sample
// lines (font4's is font4_cell).
int font2_cell(char c)
{
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    if (c >= '!' && c <= '/') return 1 + (c - '!');
    if (c >= '0' && c <= '9') return 16 + (c - '0');
    if (c == ':') return 26;
    if (c == ';') return 27;
    if (c == '?') return 28;
    if (c >= 'A' && c <= 'Z') return 29 + (c - 'A');
    return 0;
}

int font3_cell(char c)
{
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= '1' && c <= '9') return 26 + (c - '1');
    if (c == '0') return 35;
    if (c == '*') return 36;
    return 37;
}

struct sheet_layout {
    const char* number;  // the sheet picture
    const char* palette_of;
    const char* title;
    int cells, per_row, w, h;
    int (*cell_of)(char);
    const char* sample;
};

}  // namespace

bool write_contact_sheet(const std::string& path, const painted_picture* pics, int count)
{
    constexpr int columns = 4, gap = 10, label_h = 20;
    const int rows = (count + columns - 1) / columns;
    canvas out(columns * 320 + (columns + 1) * gap, rows * (200 + label_h + gap) + gap, 0x18);
    for (int i = 0; i < count; ++i) {
        const int x0 = gap + (i % columns) * (320 + gap), y0 = gap + (i / columns) * (200 + label_h + gap);
        char name[16];
        std::snprintf(name, sizeof name, "VELMARIK.%s", pics[i].number);
        label(out, x0, y0 + 2, name, 2, LABEL);
        label(out, x0 + 144, y0 + 8, pics[i].role, 1, LABEL);
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 320; ++x)
                out.put(x0 + x, y0 + label_h + y, dac_colour(*pics[i].pic, pics[i].pic->pixels[y * 320 + x]));
    }
    return write_png(path, out);
}

bool write_cell_sheet(const std::string& path, const painted_picture* pics, int count)
{
    static const sheet_layout sheets[] = {
        {"13", "10", "font2 (VELMARIK.13) with the palette of VELMARIK.10", FONT2_CELLS, 29, 8, 10, font2_cell,
         "What you are about to witness is not real. . ."},
        {"02", "02", "font3 (VELMARIK.02) with its own palette", FONT3_CELLS, 22, 14, 15, font3_cell,
         "Tarnex Group 1994 *"},
        {"04", "02", "font4 (VELMARIK.04) with the palette of VELMARIK.02", FONT4_CELLS, 53, 6, 6, font4_cell,
         "Special Thanks From: \"Go to\" (the [best] one) - it's 0123456789!"},
        {"15", "14", "balls (VELMARIK.15) with the palette of VELMARIK.14", 4, 4, 28, 26, nullptr, nullptr},
    };
    constexpr int size = 4, sample_size = 3, gap = 2, margin = 12;
    int width = 0, height = margin;
    for (const sheet_layout& s : sheets) {
        const int w = s.per_row * (s.w * size + gap);
        width = w > width ? w : width;
        const int cell_rows = (s.cells + s.per_row - 1) / s.per_row;
        height += 24 + cell_rows * (s.h * size + gap) + (s.sample ? s.h * sample_size + 10 : 0) + margin;
    }
    canvas out(width + 2 * margin, height, 0x18);
    int y = margin;
    for (const sheet_layout& s : sheets) {
        const picture* sheet = find(pics, count, s.number);
        const picture* colours = find(pics, count, s.palette_of);
        if (!sheet || !colours) return false;
        label(out, margin, y, s.title, 3, LABEL);
        y += 24;
        const int cell_rows = (s.cells + s.per_row - 1) / s.per_row;
        for (int r = 0; r < cell_rows; ++r) {
            for (int x = margin - gap; x < margin + s.per_row * (s.w * size + gap); ++x)
                for (int k = 0; k < s.h * size + 2 * gap; ++k) out.put(x, y + r * (s.h * size + gap) - gap + k, GAP);
        }
        for (int cell = 0; cell < s.cells; ++cell) {
            const int col = cell % s.per_row, row = cell / s.per_row;
            draw_cell(out, *sheet, *colours, col * s.w, row * s.h, s.w, s.h, margin + col * (s.w * size + gap),
                      y + row * (s.h * size + gap), size);
        }
        y += cell_rows * (s.h * size + gap);
        if (s.sample) {
            y += 6;
            int x = margin;
            for (const char* p = s.sample; *p; ++p, x += s.w * sample_size) {
                const int cell = s.cell_of(*p);
                if (cell < 0) continue;
                draw_cell(out, *sheet, *colours, (cell % s.per_row) * s.w, (cell / s.per_row) * s.h, s.w, s.h, x, y,
                          sample_size);
            }
            y += s.h * sample_size + 4;
        }
        y += margin;
    }
    return write_png(path, out);
}
