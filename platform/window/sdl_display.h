// The window's connection to its display. When it breaks (the X server went
// away or was killed), Xlib would end the process at once; instead the run
// ends as failed, with one line and status 1, and finishes every recording.
// Only the main thread talks to the display (see sdl_handoff.h), so that is
// where the break shows.
//
// Also what only the X server knows: whether a window manager runs, the
// window's real size, and the protocol errors of a failing OpenGL driver.
#pragma once
#include <SDL.h>

// Watches the connection of `window`'s display, where that is X11.
void watch_display(SDL_Window* window);
// True once the connection broke: nothing may use the display then, not
// even to close the window.
bool display_lost();

// While one lives, Xlib's protocol errors are counted instead of ending the
// process, as Xlib's own handler would: a failing OpenGL driver raises them
// (GLX refusing a context), during SDL's window and context set-up alike.
class x_error_trap {
public:
    x_error_trap();
    // Waits for the server's answers to every request so far and gives the
    // old handler back.
    ~x_error_trap();
    x_error_trap(const x_error_trap&) = delete;
    x_error_trap& operator=(const x_error_trap&) = delete;

    // Whether a request failed since the trap was set or last asked, once
    // the server answered every request so far on `window`'s connection.
    bool caught(SDL_Window* window);

private:
    void* previous_;           // the handler before, an XErrorHandler
    void* display_ = nullptr;  // the connection seen last, a Display*
    int outer_errors_;         // an enclosing trap's errors not yet asked about
};

// Whether a window manager runs on `window`'s display (one that says so, as
// SDL also asks); true where the display is not X11, whose compositor does
// what a window manager does.
bool window_manager_runs(SDL_Window* window);
// The size of `window` in pixels as its X server has it (which SDL's idea
// of it may not be, after a full-screen request no one acted on), else as
// SDL has it.
void window_pixel_size(SDL_Window* window, int& w, int& h);
