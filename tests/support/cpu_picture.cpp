#include "support/cpu_picture.h"

#include <algorithm>
#include <cstdlib>

#include "platform/look/draw_look.h"
#include "platform/look/placement.h"
#include "platform/pc/clock.h"
#include "platform/pc/render.h"

std::vector<uint32_t> cpu_picture(const screen_view& view, scale_mode look, int out_w, int out_h)
{
    std::vector<uint32_t> pixels(TEXT_WIDTH * TEXT_HEIGHT);
    view_to_xrgb(view, blink_phase_at(clock_now_ns()), pixels.data());
    const int src_w = view_width(view);
    const int src_h = view_height(view);
    const picture_placement p = place_picture(look, out_w, out_h, src_w, src_h);
    std::vector<uint32_t> picture(static_cast<size_t>(out_w) * static_cast<size_t>(out_h), 0);
    draw_look(look, pixels.data(), src_w, src_h, picture.data() + static_cast<ptrdiff_t>(p.y) * out_w + p.x, out_w, p.w,
              p.h);
    return picture;
}

picture_difference compare_pictures(const std::vector<uint32_t>& shown, const std::vector<uint32_t>& expected)
{
    picture_difference d;
    for (size_t i = 0; i < std::min(shown.size(), expected.size()); ++i) {
        int here = 0;
        for (int shift : {16, 8, 0})
            here = std::max(here, std::abs(static_cast<int>(shown[i] >> shift & 0xFF) -
                                           static_cast<int>(expected[i] >> shift & 0xFF)));
        d.worst = std::max(d.worst, here);
        d.differing += here != 0;
    }
    return d;
}
