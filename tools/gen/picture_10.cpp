#include <vector>
#include "art_logo.h"
void paint_velmarik_10(picture& pic) {
    set_common_palette(pic);
    const rgb6 bg[] = {{2, 2, 8}, {10, 6, 20}};
    set_ramp(pic, 64, 111, bg, 2);
    set_chrome_ramp(pic, 144, 48, {6, 10, 30}, {60, 62, 63}, {14, 8, 4}, {60, 48, 36});
    const rgb6 bev[] = {{4, 4, 8}, {30, 32, 40}, {63, 63, 63}};
    set_ramp(pic, 192, 223, bev, 3);
    for (int y = 0; y < 200; ++y) for (int x = 0; x < 320; ++x) pic.pixels[y*320+x] = dither_ramp(y / 200.0f, x, y, 64, 48);
    std::vector<logo_pixel> layer(64000, logo_pixel{logo_none, 0});
    logo_style st{44, 0.0f, 3.0f, 0.4f, 3, 3};
    logo_render("abcdeghiklm", 160, 60, st, layer.data());
    logo_render("noprstuvx", 160, 125, st, layer.data());
    logo_render("ACEGIKLMRTV", 160, 190, st, layer.data());
    for (int i = 0; i < 64000; ++i) if (layer[i].part == logo_shadow) pic.pixels[i] = 64;
    logo_paint(pic, layer.data(), 144, 48, 192, 32, 64);
}
