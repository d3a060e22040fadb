// The keyboard as the PC console delivers it: an ordinary key as its
// character code (Enter 13, Esc 27, Backspace 8, Tab 9), an extended key as
// the code 0 followed by its set-1 scan code (F1 3Bh, Up 48h, Alt+Esc 01h).
#pragma once

// Is a key code waiting? Never consumes one. Called by every timed part at
// the top of each frame, and by the driver's key checks.
bool kbhit();

// Reads one key code, waiting for one when none is waiting; the window stays
// responsive meanwhile. In headless mode with no scripted key left, the run
// ends (status 3) instead of hanging.
int getch();

// Reads and drops every waiting key code, so that a key pressed before a
// part (during a card) cannot end it: what each timed part does first.
void discard_waiting_keys();
