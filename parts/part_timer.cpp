// Key clearing and tick arithmetic for the timed parts.
#include "parts/part_timer.h"

#include "platform/pc/clock.h"
#include "platform/pc/keyboard.h"

void discard_waiting_keys()
{
    while (kbhit()) getch();
}

// The BIOS count never runs backwards (it keeps counting across midnight),
// so the unsigned difference is always the ticks elapsed.
int16_t elapsed_seconds(uint32_t start_ticks)
{
    const uint32_t ticks = bios_ticks() - start_ticks;
    return static_cast<int16_t>(static_cast<int32_t>(ticks / 18.2));
}
