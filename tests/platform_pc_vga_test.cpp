// The emulated VGA: DAC ports and blocks, the time their accesses take on
// either clock, the map mask and planes, mode sets and the
// display-combination query.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <optional>

#include "platform/pc/backend.h"
#include "platform/pc/clock.h"
#include "platform/pc/clock_internal.h"
#include "platform/pc/host_clock.h"
#include "platform/pc/vga.h"
#include "support/test_machine.h"

namespace {

class Vga : public ::testing::Test {
protected:
    void SetUp() override
    {
        reset_test_machine();
        vga_set_mode(0x13);
    }
};

TEST_F(Vga, DacWritesKeepSixBitsAndAdvanceAfterBlue)
{
    vga_outp(0x3C8, 10);
    for (uint8_t v : {0xFF, 0x40, 0x3F, 1, 2, 3}) vga_outp(0x3C9, v);
    EXPECT_EQ(vga_dac()[30], 0x3F);
    EXPECT_EQ(vga_dac()[31], 0x00);
    EXPECT_EQ(vga_dac()[32], 0x3F);
    EXPECT_EQ(vga_dac()[33], 1);
    EXPECT_EQ(vga_dac()[34], 2);
    EXPECT_EQ(vga_dac()[35], 3);
    EXPECT_EQ(vga_inp(0x3C8), 12);
}

TEST_F(Vga, DacEntryIsWrittenOnlyWhenAllThreeComponentsCame)
{
    vga_outp(0x3C8, 5);
    vga_outp(0x3C9, 9);
    vga_outp(0x3C9, 9);
    const uint8_t before[3] = {vga_dac()[15], vga_dac()[16], vga_dac()[17]};
    EXPECT_EQ(std::memcmp(before, vga_dac() + 15, 3), 0);
    vga_outp(0x3C9, 9);
    EXPECT_EQ(vga_dac()[15], 9);
    EXPECT_EQ(vga_dac()[17], 9);
}

TEST_F(Vga, DacReadsAdvanceAndWrapAfterEntry255)
{
    vga_outp(0x3C8, 255);
    for (uint8_t v : {7, 8, 9, 10, 11, 12}) vga_outp(0x3C9, v);  // 255, then 0
    vga_outp(0x3C7, 255);
    EXPECT_EQ(vga_inp(0x3C9), 7);
    EXPECT_EQ(vga_inp(0x3C9), 8);
    EXPECT_EQ(vga_inp(0x3C9), 9);
    EXPECT_EQ(vga_inp(0x3C9), 10);
    EXPECT_EQ(vga_inp(0x3C9), 11);
    EXPECT_EQ(vga_inp(0x3C9), 12);
}

TEST_F(Vga, DacBlocksSetAndReadEntries)
{
    uint8_t palette[768];
    for (int i = 0; i < 768; ++i) palette[i] = static_cast<uint8_t>(i);
    vga_set_dac_block(0, 256, palette);
    for (int i = 0; i < 768; ++i) ASSERT_EQ(vga_dac()[i], i & 0x3F);
    uint8_t back[6] = {};
    vga_read_dac_block(100, 2, back);
    EXPECT_EQ(back[0], 300 & 0x3F);
    EXPECT_EQ(back[5], 305 & 0x3F);
    vga_set_dac_block(254, 10, palette);  // entries past 255 are ignored
    EXPECT_EQ(vga_dac()[3 * 255], 3);
}

// An access on the ISA bus took about a microsecond, whatever the port; the
// BIOS's block services set the index once, then move three components an
// entry.
TEST_F(Vga, PortAccessesAndTheBiosBlocksTakeTheirTime)
{
    uint8_t palette[768] = {};
    const struct {
        const char* what;
        std::function<void()> access;
        int64_t ns;
    } cases[] = {
        {"DAC write index", [] { vga_outp(0x3C8, 0); }, 1000},
        {"DAC data write", [] { vga_outp(0x3C9, 0); }, 1000},
        {"DAC data read", [] { vga_inp(0x3C9); }, 1000},
        {"map mask", [] { vga_outp(0x3C5, 0x0F); }, 1000},
        {"input status", [] { vga_inp(0x3DA); }, 1000},
        {"set 256 entries", [&] { vga_set_dac_block(0, 256, palette); }, 769000},
        {"read 2 entries", [&] { vga_read_dac_block(100, 2, palette); }, 7000},
        {"set no entry", [&] { vga_set_dac_block(0, 0, palette); }, 0},
    };
    for (const auto& c : cases) {
        const int64_t before = clock_now_ns();
        c.access();
        EXPECT_EQ(clock_now_ns() - before, c.ns) << c.what;
    }
}

// The headless backend, counting the sleeps the program asks of it.
class sleep_counter final : public platform_backend {
public:
    int sleeps = 0;

    bool headless() const override { return true; }
    void publish(bool) override {}
    void sleep_until(int64_t deadline_ns) override
    {
        ++sleeps;
        headless_backend().sleep_until(deadline_ns);
    }
    void wait_for_key(std::optional<int64_t> deadline_ns) override { headless_backend().wait_for_key(deadline_ns); }
    void lock_audio() override {}
    void unlock_audio() override {}
    bool sound_on() const override { return true; }
};

sleep_counter counter;
int64_t host_spent_ns = 0;
int64_t clock_spent_ns = 0;

// 150 loads of the whole DAC through the BIOS, 769 us each, from a retrace.
int load_the_dac_150_times(int, char**)
{
    vga_wait_retrace();
    active_backend = &counter;
    const int64_t host_start = host_now_ns();
    const int64_t clock_start = clock_now_ns();
    uint8_t palette[768] = {};
    for (int i = 0; i < 150; ++i) vga_set_dac_block(0, 256, palette);
    host_spent_ns = host_now_ns() - host_start;
    clock_spent_ns = clock_now_ns() - clock_start;
    active_backend = &headless_backend();
    return 0;
}

// On the real clock the ports' time is owed and slept off through the
// backend (where a browser page yields), never spun away: the loads take
// their 115 ms, less at most what a late wake-up and the last millisecond
// still owed allow.
TEST(VgaRealClock, PortTimeIsSleptOff)
{
    platform_config config = test_machine_config();
    config.clock = clock_kind::real;
    const run_result run = run_captured(config, load_the_dac_150_times);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_GE(clock_spent_ns, 115350000 - 6000000);
    EXPECT_GE(host_spent_ns, 115350000 - 6000000);
    EXPECT_GE(counter.sleeps, 10);
}

TEST_F(Vga, ModeSetLoadsTheBiosPaletteAndClearsMemory)
{
    vga_memory()[123] = 9;
    vga_set_mode(0x13);
    EXPECT_EQ(vga_memory()[123], 0);
    const uint8_t* dac = vga_dac();
    const uint8_t expected[][4] = {{0, 0, 0, 0},     {1, 0, 0, 42},    {6, 42, 21, 0}, {7, 42, 42, 42}, {9, 21, 21, 63},
                                   {15, 63, 63, 63}, {31, 63, 63, 63}, {32, 0, 0, 63}, {40, 63, 0, 0},  {255, 0, 0, 0}};
    for (const auto& e : expected) {
        EXPECT_EQ(dac[3 * e[0]], e[1]) << int(e[0]);
        EXPECT_EQ(dac[3 * e[0] + 1], e[2]) << int(e[0]);
        EXPECT_EQ(dac[3 * e[0] + 2], e[3]) << int(e[0]);
    }
    EXPECT_EQ(vga_get_mode(), 0x13);
    vga_set_mode(0x12);  // a mode the card lacks changes nothing
    EXPECT_EQ(vga_get_mode(), 0x13);
}

TEST_F(Vga, PlanarWritesGoToThePlanesOfTheMapMask)
{
    vga_outp(0x3C4, 0x02);
    vga_outp(0x3C5, 0x05);
    EXPECT_EQ(vga_inp(0x3C5), 0x05);
    vga_planar_write(8000, 0xAB);
    const uint8_t* m = vga_memory();
    EXPECT_EQ(m[32000], 0xAB);
    EXPECT_EQ(m[32001], 0);
    EXPECT_EQ(m[32002], 0xAB);
    EXPECT_EQ(m[32003], 0);
    vga_outp(0x3C5, 0x08);
    vga_planar_write(23999, 0x11);  // beyond the chain-4 view's first 64000 bytes
    EXPECT_EQ(m[4 * 23999 + 3], 0x11);
}

TEST_F(Vga, DisplayCombinationReportsTheChosenDisplay)
{
    const struct {
        vga_display kind;
        uint8_t al, bl;
    } cases[] = {
        {vga_display::colour, 0x1A, 0x08}, {vga_display::monochrome, 0x1A, 0x07}, {vga_display::no_dcc, 0x00, 0x00}};
    for (const auto& c : cases) {
        vga_set_display(c.kind);
        uint8_t al = 0xEE;
        uint8_t bl = 0xEE;
        vga_read_display_combination(&al, &bl);
        EXPECT_EQ(al, c.al);
        EXPECT_EQ(bl, c.bl);
    }
    reset_test_machine();
    uint8_t al = 0;
    uint8_t bl = 0;
    vga_read_display_combination(&al, &bl);
    EXPECT_EQ(bl, 0x08);  // a reset brings back the colour display
}

}  // namespace
