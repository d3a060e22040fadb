// Xlib's handlers for a broken connection: the run fails instead of the
// process ending. An SDL without X11 (Windows') has no such connection to
// watch: SDL_VIDEO_DRIVER_X11 is SDL's own word for what it was built with.
#include "platform/window/sdl_display.h"

#include <SDL_syswm.h>

#include <atomic>
#include <cstdio>

#include "platform/pc/clock_internal.h"

// Set by the first broken connection.
static std::atomic<bool> lost{false};

#ifdef SDL_VIDEO_DRIVER_X11
// Last: Xlib's macros (None, Bool, True) would break the headers above.
#include <X11/Xlib.h>

// The line the run ends with, naming the display.
static char failure[128];

// Called for any connection; Xlib calls the connection's exit handler
// after it, and the default one exits.
static int on_broken_connection(Display*)
{
    if (!lost.exchange(true)) fail_run(failure);
    return 0;
}

// SDL's connection goes on without its server, every request doing
// nothing, until the run has finished.
static void on_broken_connection_exit(Display*, void*) {}

void watch_display(SDL_Window* window)
{
    lost = false;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
    std::snprintf(failure, sizeof failure, "velmarik: lost the connection to the display %s",
                  DisplayString(info.info.x11.display));
    XSetIOErrorHandler(on_broken_connection);
    XSetIOErrorExitHandler(info.info.x11.display, on_broken_connection_exit, nullptr);
}
#else
void watch_display(SDL_Window*) { lost = false; }
#endif

bool display_lost() { return lost.load(); }
