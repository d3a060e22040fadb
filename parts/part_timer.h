// Two steps every timed part shares: clearing the keyboard before its first
// frame, and turning BIOS ticks into the whole seconds it reports.
#pragma once
#include <cstdint>

// Reads and drops every waiting key, so a key pressed before a part cannot
// end it.
void discard_waiting_keys();

// Whole seconds since `start_ticks`: the 32-bit tick difference over 18.2,
// truncated toward zero.
int16_t elapsed_seconds(uint32_t start_ticks);
