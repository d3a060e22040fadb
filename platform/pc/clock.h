// The BIOS tick clock, the calendar clock and whole-second waits, on the
// active clock (real time, or the headless virtual clock).
#pragma once
#include <cstdint>

// Ticks per second of the BIOS timer: 1193182 / 65536, about 18.2065.
constexpr double BIOS_TICKS_PER_SECOND = 1193182.0 / 65536.0;

// The BIOS tick count: ticks since midnight at program start, then counting
// on. It never wraps at midnight (a run across midnight keeps counting), so
// differences of two readings are always the elapsed ticks. Called by the
// driver and every timed part at its start and end.
uint32_t bios_ticks();

// The calendar time in seconds: time(NULL) at the start of the run plus the
// active clock's whole seconds since. The driver's randomize uses its low
// 16 bits unless --seed gave a fixed seed.
int64_t calendar_seconds();

// The console's wait of whole seconds (the era's sleep()). Called by the
// greeting, slides and cards. Keeps the window responsive meanwhile.
void wait_seconds(int seconds);

// Nanoseconds since program start on the active clock (platform internals,
// recorders and tests).
int64_t clock_now_ns();
