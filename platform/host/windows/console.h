// The Windows program's standard streams (console.cpp).
#pragma once

// Gives the program its parent's console for the standard streams that are
// not redirected, when it was started from one.
void attach_console();
