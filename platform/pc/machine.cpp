// The emulated hardware's state and its power-on values.
#include "platform/pc/machine.h"

#include <cstring>

machine_state machine;

void machine_reset()
{
    std::memset(&machine, 0, sizeof machine);
    machine.display = vga_display::colour;
    machine_load_mode(0x03);
}

void machine_capture(screen_view& view)
{
    view.mode = machine.mode;
    std::memcpy(view.memory, machine.memory, SCREEN_BYTES);
    std::memcpy(view.dac, machine.dac, DAC_BYTES);
    std::memcpy(view.cells, machine.cells, sizeof view.cells);
    view.cursor_col = machine.cursor_col;
    view.cursor_row = machine.cursor_row;
}
