// The emulated VGA card: mode set, display combination, the ports the
// system touches, the planar write path, the BIOS DAC block services and
// the retrace wait.
#include "platform/pc/vga.h"

#include <cstring>

#include "platform/pc/backend.h"
#include "platform/pc/clock.h"
#include "platform/pc/clock_internal.h"
#include "platform/pc/machine.h"
#include "platform/pc/refresh.h"

// The BIOS's default DAC for mode 13h: the sixteen text colours, a grey
// ramp, nine 24-step hue circles (three brightnesses, three saturations),
// and eight blacks.
static void load_default_graphics_dac(uint8_t* dac)
{
    static const uint8_t greys[16] = {0, 5, 8, 11, 14, 17, 20, 24, 28, 32, 36, 40, 45, 50, 56, 63};
    // Each circle: high value, low value, and the three values between.
    static const uint8_t circles[9][5] = {{63, 0, 16, 31, 47}, {63, 31, 39, 47, 55}, {63, 45, 49, 54, 58},
                                          {28, 0, 7, 14, 21},  {28, 14, 17, 21, 24}, {28, 20, 22, 24, 26},
                                          {16, 0, 4, 8, 12},   {16, 8, 10, 12, 14},  {16, 11, 12, 13, 15}};
    for (int i = 0; i < 16; ++i) {
        const uint8_t low = (i & 8) ? 21 : 0;
        dac[3 * i] = static_cast<uint8_t>(((i & 4) ? 42 : 0) + low);
        dac[3 * i + 1] = static_cast<uint8_t>(((i & 2) ? 42 : 0) + low);
        dac[3 * i + 2] = static_cast<uint8_t>(((i & 1) ? 42 : 0) + low);
    }
    dac[3 * 6 + 1] = 21;  // brown, not dark yellow
    for (int i = 0; i < 16; ++i) std::memset(dac + 3 * (16 + i), greys[i], 3);
    for (int c = 0; c < 9; ++c) {
        const uint8_t hi = circles[c][0];
        const uint8_t lo = circles[c][1];
        const uint8_t m[3] = {circles[c][2], circles[c][3], circles[c][4]};
        // From blue over magenta, red, yellow, green and cyan back to blue.
        // Six steps a row, one row for each pair of hues.
        // clang-format off
        const uint8_t steps[24][3] = {
            {lo, lo, hi},     {m[0], lo, hi},   {m[1], lo, hi},   {m[2], lo, hi},   {hi, lo, hi},     {hi, lo, m[2]},
            {hi, lo, m[1]},   {hi, lo, m[0]},   {hi, lo, lo},     {hi, m[0], lo},   {hi, m[1], lo},   {hi, m[2], lo},
            {hi, hi, lo},     {m[2], hi, lo},   {m[1], hi, lo},   {m[0], hi, lo},   {lo, hi, lo},     {lo, hi, m[0]},
            {lo, hi, m[1]},   {lo, hi, m[2]},   {lo, hi, hi},     {lo, m[2], hi},   {lo, m[1], hi},   {lo, m[0], hi}};
        // clang-format on
        std::memcpy(dac + 3 * (32 + 24 * c), steps, sizeof steps);
    }
    std::memset(dac + 3 * 248, 0, 3 * 8);
}

// The BIOS's DAC for the 16-colour text mode: entry bits 0-2 are blue,
// green and red at 2/3 intensity, bits 3-5 the same at 1/3; the attribute
// controller sends the sixteen text colours to entries 0-5, 20, 7 and
// 56-63.
static void load_default_text_dac(uint8_t* dac)
{
    std::memset(dac, 0, DAC_BYTES);
    for (int i = 0; i < 64; ++i) {
        dac[3 * i] = static_cast<uint8_t>(((i & 4) ? 42 : 0) + ((i & 32) ? 21 : 0));
        dac[3 * i + 1] = static_cast<uint8_t>(((i & 2) ? 42 : 0) + ((i & 16) ? 21 : 0));
        dac[3 * i + 2] = static_cast<uint8_t>(((i & 1) ? 42 : 0) + ((i & 8) ? 21 : 0));
    }
}

uint8_t* vga_memory() { return machine.memory; }

void machine_load_mode(int mode)
{
    machine.mode = mode;
    std::memset(machine.memory, 0, sizeof machine.memory);
    machine.sequencer[2] = 0x0F;
    machine.dac_write_index = machine.dac_read_index = 0;
    machine.dac_write_component = machine.dac_read_component = 0;
    if (mode == 0x13)
        load_default_graphics_dac(machine.dac);
    else
        load_default_text_dac(machine.dac);
    // The text screen lives in display memory too: every mode set clears it.
    for (uint16_t& cell : machine.cells) cell = 0x0720;
    machine.cursor_col = 1;
    machine.cursor_row = 1;
    machine.text_attribute = 0x07;
}

void vga_set_mode(int mode)
{
    if (mode != 0x13 && mode != 0x03) return;  // the BIOS ignores modes the card lacks
    machine_load_mode(mode);
    active_backend->publish(true);
    platform_poll();
}

int vga_get_mode() { return machine.mode; }

void vga_read_display_combination(uint8_t* al, uint8_t* bl)
{
    switch (machine.display) {
    case vga_display::colour:
        *al = 0x1A;
        *bl = 0x08;
        break;
    case vga_display::monochrome:
        *al = 0x1A;
        *bl = 0x07;
        break;
    case vga_display::no_dcc:
        // Without the function AX comes back as it went in (1A00h).
        *al = 0x00;
        *bl = 0x00;
        break;
    }
}

void vga_set_display(vga_display kind) { machine.display = kind; }

// An I/O access on the ISA bus took about a microsecond, whatever the port:
// a palette loop without waits then takes about as long as it did. The
// time passes first: what an access does lands at its end.
static constexpr int64_t PORT_ACCESS_NS = 1000;

void vga_outp(uint16_t port, uint8_t value)
{
    clock_spend(PORT_ACCESS_NS);
    switch (port) {
    case 0x3C4:
        machine.sequencer_index = value & 0x07;
        break;
    case 0x3C5:
        machine.sequencer[machine.sequencer_index] = machine.sequencer_index == 2 ? (value & 0x0F) : value;
        break;
    case 0x3C7:
        machine.dac_read_index = value;
        machine.dac_read_component = 0;
        machine.dac_reading = true;
        break;
    case 0x3C8:
        machine.dac_write_index = value;
        machine.dac_write_component = 0;
        machine.dac_reading = false;
        break;
    case 0x3C9:
        // The card gathers red, green and blue, then writes the entry and
        // moves on to the next one.
        machine.dac_write_latch[machine.dac_write_component++] = value & 0x3F;
        if (machine.dac_write_component == 3) {
            std::memcpy(machine.dac + 3 * machine.dac_write_index, machine.dac_write_latch, 3);
            machine.dac_write_component = 0;
            ++machine.dac_write_index;
        }
        break;
    default:
        break;
    }
}

uint8_t vga_inp(uint16_t port)
{
    clock_spend(PORT_ACCESS_NS);
    switch (port) {
    case 0x3C4:
        return machine.sequencer_index;
    case 0x3C5:
        return machine.sequencer[machine.sequencer_index];
    case 0x3C7:
        return machine.dac_reading ? 0x03 : 0x00;
    case 0x3C8:
        return machine.dac_write_index;
    case 0x3C9: {
        const uint8_t value = machine.dac[3 * machine.dac_read_index + machine.dac_read_component++];
        if (machine.dac_read_component == 3) {
            machine.dac_read_component = 0;
            ++machine.dac_read_index;
        }
        return value;
    }
    case 0x3DA:
        // Every read runs what is due: a program polling this port is
        // waiting, and the read's cost lets it see the retrace come.
        platform_poll();
        return refresh_in_retrace(clock_now_ns()) ? 0x08 : 0x00;
    default:
        return 0xFF;
    }
}

void vga_planar_write(uint16_t offset, uint8_t value)
{
    const uint8_t mask = machine.sequencer[2];
    for (int plane = 0; plane < 4; ++plane)
        if (mask & (1 << plane)) machine.memory[4 * offset + plane] = value;
}

// The BIOS sets the DAC index once, then moves three components per entry
// through the data port.
static void spend_dac_block(int count)
{
    if (count > 0) clock_spend(PORT_ACCESS_NS * (1 + 3 * static_cast<int64_t>(count)));
}

void vga_set_dac_block(int first, int count, const uint8_t* rgb)
{
    spend_dac_block(count);
    for (int i = 0; i < count; ++i) {
        const int entry = first + i;
        if (entry < 0 || entry > 255) continue;
        for (int c = 0; c < 3; ++c) machine.dac[3 * entry + c] = rgb[3 * i + c] & 0x3F;
    }
}

void vga_read_dac_block(int first, int count, uint8_t* rgb)
{
    spend_dac_block(count);
    for (int i = 0; i < count; ++i) {
        const int entry = first + i;
        if (entry < 0 || entry > 255) continue;
        std::memcpy(rgb + 3 * i, machine.dac + 3 * entry, 3);
    }
}

const uint8_t* vga_dac() { return machine.dac; }

void vga_wait_retrace() { clock_wait_until(next_refresh_after(clock_now_ns())); }
