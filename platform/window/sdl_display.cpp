// Xlib's handlers for a broken connection (the run fails instead of the
// process ending) and for a failing OpenGL driver's errors, and what only
// the X server can say about the window. An SDL without X11 (Windows') has
// none of these: SDL_VIDEO_DRIVER_X11 is SDL's own word for what it was
// built with.
#include "platform/window/sdl_display.h"

#include "platform/pc/interrupt.h"

#include <SDL_syswm.h>

#include <atomic>
#include <cstdio>

// Set by the first broken connection.
static std::atomic<bool> lost{false};

#ifdef SDL_VIDEO_DRIVER_X11
// Last: Xlib's macros (None, Bool, True) would break the headers above.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

// The line the run ends with, naming the display.
static char failure[128];
// Protocol errors seen while an x_error_trap lives.
static std::atomic<int> trapped_errors{0};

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
// The window's X connection and id, or false where it is not on X11.
static bool x11_window(SDL_Window* window, Display*& display, Window& id)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
    display = info.info.x11.display;
    id = info.info.x11.window;
    return true;
}

static int count_error(Display*, XErrorEvent*)
{
    ++trapped_errors;
    return 0;
}

x_error_trap::x_error_trap()
    : previous_(reinterpret_cast<void*>(XSetErrorHandler(count_error))), outer_errors_(trapped_errors.exchange(0))
{
}

// What this trap was not asked about goes to the trap around it, if any.
x_error_trap::~x_error_trap()
{
    if (display_) XSync(static_cast<Display*>(display_), False);
    trapped_errors += outer_errors_;
    XSetErrorHandler(reinterpret_cast<XErrorHandler>(previous_));
}

bool x_error_trap::caught(SDL_Window* window)
{
    Display* display = nullptr;
    Window id = 0;
    if (window && x11_window(window, display, id)) {
        display_ = display;
        XSync(display, False);
    }
    return trapped_errors.exchange(0) != 0;
}

bool window_manager_runs(SDL_Window* window)
{
    Display* display = nullptr;
    Window id = 0;
    if (!x11_window(window, display, id)) return true;
    // A window manager names its own window on the root, and there names
    // it again (EWMH).
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
    if (check == None) return false;
    auto wm_window = [&](Window on) -> Window {
        Atom type = None;
        int format = 0;
        unsigned long items = 0;
        unsigned long left = 0;
        unsigned char* data = nullptr;
        Window found = 0;
        if (XGetWindowProperty(display, on, check, 0, 1, False, XA_WINDOW, &type, &format, &items, &left, &data) ==
                Success &&
            data) {
            if (type == XA_WINDOW && format == 32 && items == 1) found = *reinterpret_cast<Window*>(data);
            XFree(data);
        }
        return found;
    };
    // The window named may be gone (a window manager that ended): asking
    // about it then is no fault.
    x_error_trap trap;
    const Window named = wm_window(DefaultRootWindow(display));
    const bool runs = named != 0 && wm_window(named) == named;
    return !trap.caught(window) && runs;
}

void window_pixel_size(SDL_Window* window, int& w, int& h)
{
    Display* display = nullptr;
    Window id = 0;
    Window root = 0;
    int x = 0;
    int y = 0;
    unsigned width = 0;
    unsigned height = 0;
    unsigned border = 0;
    unsigned depth = 0;
    if (x11_window(window, display, id) && XGetGeometry(display, id, &root, &x, &y, &width, &height, &border, &depth)) {
        w = static_cast<int>(width);
        h = static_cast<int>(height);
        return;
    }
    SDL_GetWindowSizeInPixels(window, &w, &h);
}
#else
void watch_display(SDL_Window*) { lost = false; }

x_error_trap::x_error_trap() : previous_(nullptr), outer_errors_(0) {}
x_error_trap::~x_error_trap() = default;
bool x_error_trap::caught(SDL_Window*) { return false; }

bool window_manager_runs(SDL_Window*) { return true; }

void window_pixel_size(SDL_Window* window, int& w, int& h) { SDL_GetWindowSizeInPixels(window, &w, &h); }
#endif

bool display_lost() { return lost.load(); }
