// The window's connection to its display. When it breaks (the X server went
// away or was killed), Xlib would end the process at once; instead the run
// ends as failed, with one line and status 1, and finishes every recording.
// Only the main thread talks to the display (see sdl_handoff.h), so that is
// where the break shows.
#pragma once
#include <SDL.h>

// Watches the connection of `window`'s display, where that is X11.
void watch_display(SDL_Window* window);
// True once the connection broke: nothing may use the display then, not
// even to close the window.
bool display_lost();
