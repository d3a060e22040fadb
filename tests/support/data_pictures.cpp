#include "support/data_pictures.h"

#include "assets/pcx.h"
#include "platform/platform.h"
#include "support/demo_globals.h"

loaded_picture load_data_picture(const std::string& name)
{
    platform_config config;
    config.data_dir = VELMARIK_TEST_DATA_DIR;
    platform_reset_for_tests(config);
    load_pic(name.c_str());
    loaded_picture out;
    if (pcxbuf.image) {
        out.image.assign(pcxbuf.image, pcxbuf.image + 64000);
        out.palette.assign(pcxbuf.palette, pcxbuf.palette + 768);
    }
    empty_picture_slot();
    platform_reset_for_tests(platform_config{});
    return out;
}

int own_entries(const bytes& image)
{
    bool used[256] = {};
    int count = 0;
    for (uint8_t p : image) {
        if (p < 64 || used[p]) continue;
        used[p] = true;
        ++count;
    }
    return count;
}

int luma(const bytes& palette, int i)
{
    return (30 * palette[i * 3] + 59 * palette[i * 3 + 1] + 11 * palette[i * 3 + 2]) / 100;
}
