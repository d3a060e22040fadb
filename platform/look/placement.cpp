// The picture's place in the output.
#include "platform/look/placement.h"

#include <algorithm>

picture_placement place_picture(scale_mode look, int out_w, int out_h, int src_w, int src_h)
{
    const int frame_w = std::min(out_w, LARGEST_PICTURE);
    const int frame_h = std::min(out_h, LARGEST_PICTURE);
    picture_placement p{};
    if (look == scale_mode::square) {
        const int m = std::max(1, std::min(frame_w / src_w, frame_h / src_h));
        p = {(out_w - src_w * m) / 2, (out_h - src_h * m) / 2, src_w * m, src_h * m, m, m};
        return p;
    }
    // Both screens fill a 4:3 frame.
    int w = frame_w;
    int h = frame_w * 3 / 4;
    if (h > frame_h) {
        h = frame_h;
        w = frame_h * 4 / 3;
    }
    return {(out_w - w) / 2, (out_h - h) / 2, w, h, std::max(1, w / src_w), std::max(1, h / src_h)};
}
