// The emulated VGA card: display memory, the DAC, the sequencer map mask and
// the vertical retrace. Both backends show this one state.
#pragma once
#include <cstdint>

#include "platform/pc/vga_hardware.h"

// Display memory as the CPU sees it at A000:0000 in mode 13h (chain-4):
// byte y*320 + x is pixel (x, y). The four planes are stored interleaved,
// plane p at plane offset o being byte o*4 + p, so the chain-4 view is
// simply the first 64 KiB. Called by the graphics routines for every copy.
uint8_t* vga_memory();

// Video BIOS int 10h, AH = 00h. 0x13 (320x200x256) or 0x03 (80x25 text);
// a mode set clears display memory (the text screen with it) and
// resets the DAC to the BIOS default colours. Called by setgmode and by the
// driver's return to text mode.
void vga_set_mode(int mode);
int vga_get_mode();

// Video BIOS int 10h, AX = 1A00h (read display combination code). Writes AL
// (1Ah when the function exists) and BL (active display: 08h colour VGA,
// 07h monochrome VGA). Called once by detectvga.
void vga_read_display_combination(uint8_t* al, uint8_t* bl);

// Port I/O for the ports the system touches: 3C4h/3C5h (sequencer index and
// data; index 02h is the map mask), 3C7h (DAC read index), 3C8h (DAC write
// index), 3C9h (DAC data, red, green, blue, auto-advancing), 3DAh (input
// status, bit 3 set during vertical retrace). Called by the palette helpers
// and all_planes; DAC values are kept to their low 6 bits as on the card.
// Each access takes a microsecond of the active clock, as on the ISA bus.
void vga_outp(uint16_t port, uint8_t value);
uint8_t vga_inp(uint16_t port);

// A CPU write through the unchained (planar) path: `value` goes to plane
// offset `offset` of every plane enabled in the map mask. Called by
// put_screen only.
void vga_planar_write(uint16_t offset, uint8_t value);

// Video BIOS int 10h, AX = 1012h / 1017h: set or read `count` DAC entries
// from `first` as 3 bytes each, taking the time of the BIOS's port accesses
// (1 + 3 x count microseconds). Called by setpalette and fadepalout.
void vga_set_dac_block(int first, int count, const uint8_t* rgb);
void vga_read_dac_block(int first, int count, uint8_t* rgb);

// The 768 DAC bytes as they stand (tests, frame log, snapshots).
const uint8_t* vga_dac();

// Sleeps until the next vertical retrace begins (one in progress is let
// pass): about 70.086 times a second (the display's timing, vga_hardware.h).
// Called by waitvbi and by every fade pass. Never busy-waits.
void vga_wait_retrace();

// Test hook: make the display-combination query report a monochrome VGA
// (07h) or an adapter without the function, to reach the no-VGA path.
void vga_set_display(vga_display kind);
