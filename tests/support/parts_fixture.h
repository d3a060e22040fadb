// A fresh emulated PC for the parts' tests: headless, on the virtual clock
// at one frame per refresh, with the generated data files, the sprite
// sheets filled, a cleared screenbuf and the globals the parts touch reset.
#pragma once
#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "assets/pcx.h"
#include "assets/sprite.h"
#include "engine/trx_3d.h"
#include "graphics/screenbuf.h"
#include "parts/parts.h"
#include "parts/timed_part.h"
#include "platform/pc/vga.h"
#include "platform/platform.h"
#include "support/display_refresh.h"
#include "support/parts_machine.h"
#include "support/scratch_folder.h"

namespace parts_test {

// One frame: screenbuf, the screen or a picture.
constexpr int FRAME_BYTES = SCREEN_BYTES;

// A key-script item for `key` in the middle of refresh `refresh`. A part
// whose first frame starts at refresh r shows frame k during refresh r + k,
// so the key ends the part after that frame.
inline std::string key_in_refresh(int64_t refresh, const char* key)
{
    const int64_t ns = (2 * refresh + 1) * REFRESH_NS_NUM / (2 * REFRESH_NS_DEN);
    char item[64];
    std::snprintf(item, sizeof item, "%" PRId64 ".%09" PRId64 ":%s", ns / 1000000000, ns % 1000000000, key);
    return item;
}

// One parsed line of the frame log.
struct logged_frame {
    std::string part;
    int frame;
    int64_t d_frames;
    std::string screen_crc;
    std::string dac_crc;
};

class PartsTest : public ::testing::Test {
protected:
    void SetUp() override { restart(""); }

    void TearDown() override { stop_parts_machine(); }

    // A fresh machine with the key script `keys` and the random seed
    // `seed`; with `log` it keeps a frame log (read it with frames()).
    void restart(const std::string& keys, bool log = false, uint32_t seed = 1)
    {
        platform_config config;
        config.data_dir = VELMARIK_TEST_DATA_DIR;
        config.has_seed = true;
        config.seed = seed;
        config.keys = parse_key_script(keys);
        log_path = log ? scratch / "frames" : "";
        config.frame_log = log_path;
        start_parts_machine(config);
    }

    // The frame log written since restart(keys, true); closes it.
    std::vector<logged_frame> frames()
    {
        platform_reset_for_tests(platform_config{});
        std::ifstream in(log_path);
        std::vector<logged_frame> lines;
        logged_frame f;
        while (in >> f.part >> f.frame >> f.d_frames >> f.screen_crc >> f.dac_crc) lines.push_back(f);
        std::remove(log_path.c_str());
        return lines;
    }

    static std::vector<uint8_t> buffer_copy() { return std::vector<uint8_t>(screenbuf, screenbuf + FRAME_BYTES); }
    static std::vector<uint8_t> screen_copy() { return std::vector<uint8_t>(vga_memory(), vga_memory() + FRAME_BYTES); }
    static std::vector<uint8_t> dac_copy() { return std::vector<uint8_t>(vga_dac(), vga_dac() + 768); }
    static std::vector<uint8_t> image_copy() { return std::vector<uint8_t>(pcxbuf.image, pcxbuf.image + FRAME_BYTES); }

private:
    const scratch_folder scratch{"parts"};
    std::string log_path;
};

}  // namespace parts_test
