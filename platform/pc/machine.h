// The emulated PC's hardware state, in one place: the VGA card (display
// memory, DAC and its ports, sequencer, mode) and the text console's cells
// and cursor. The DOS program's calls change it on its own thread; a backend
// shows a copy of it (screen_view), so the window, snapshots and tests all
// see the same bytes.
#pragma once
#include <cstdint>

#include "platform/pc/vga_hardware.h"

constexpr int TEXT_COLUMNS = 80;
constexpr int TEXT_ROWS = 25;
constexpr int DAC_BYTES = 768;

struct machine_state {
    // Four planes interleaved (plane p at offset o is byte o*4 + p).
    uint8_t memory[4 * VGA_PLANE_SIZE];
    uint8_t dac[DAC_BYTES];
    // The DAC ports: a write index with the components gathered so far, and
    // a read index with the next component to hand out.
    uint8_t dac_write_index;
    uint8_t dac_write_component;
    uint8_t dac_write_latch[3];
    uint8_t dac_read_index;
    uint8_t dac_read_component;
    bool dac_reading;  // the last index port written was 3C7h
    uint8_t sequencer_index;
    uint8_t sequencer[8];
    int mode;
    vga_display display;
    // Text screen: character in the low byte, attribute in the high byte.
    uint16_t cells[TEXT_COLUMNS * TEXT_ROWS];
    int cursor_col;          // 1..80
    int cursor_row;          // 1..25
    uint8_t text_attribute;  // colour output's attribute (textcolor)
};

// The one machine. Static storage, so that vga_memory() is valid even for
// other modules' static initialisers.
extern machine_state machine;

// Power-on state: text mode 3 with a blank screen, a colour VGA display.
void machine_reset();
// What a mode set does to the hardware: display memory and the text screen
// cleared, the cursor at (1, 1), the mode's BIOS default DAC.
void machine_load_mode(int mode);

// What a viewer sees: the part of the machine a backend shows, copied at
// the program's platform calls.
struct screen_view {
    int mode;
    uint8_t memory[SCREEN_BYTES];
    uint8_t dac[DAC_BYTES];
    uint16_t cells[TEXT_COLUMNS * TEXT_ROWS];
    int cursor_col;
    int cursor_row;
};

void machine_capture(screen_view& view);
