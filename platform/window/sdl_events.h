// The main thread's side of a run: the window's events and keys, and
// redrawing when the program published a new picture or the text blinks.
#pragma once
#include <SDL.h>

#include <cstdint>

#include "platform/pc/host_clock.h"
#include "platform/pc/machine.h"
#include "platform/pc/render.h"
#include "platform/window/sdl_picture.h"

// The main thread's side of a run: what its events asked for so far.
struct event_loop {
    window_state& w;
    bool quit = false;           // close button, Ctrl+C
    bool key_after_end = false;  // a key pressed after the program ended
    bool dirty = true;
    // The picture on the screen (for screenshots).
    const screen_view* shown = nullptr;
    // The pointer: when it last moved over the window (the host's steady
    // clock; the window's opening counts as a motion), and whether it is
    // shown.
    int64_t pointer_moved_ns = host_now_ns();
    bool pointer_shown = true;
    // The host's steady-clock time of the title's next update.
    int64_t title_due_ns = 0;

    // Handles every event that came.
    void pump();
    // Takes the latest publication into `view` and presents it when it or
    // the blinking changed, or the window asked for it; hides the pointer in
    // full screen and once it has not moved for a while, shows it else.
    void show(screen_view& view, uint64_t& generation, blink_phase& blink);
    // The host's steady-clock time by which the main thread looks at the
    // events again, or at the text cursor's next blink if that is sooner.
    int64_t wake_ns(const screen_view& view) const;
    // Names the window after where the show stands, at most once a second.
    void title_position();

private:
    void handle(const SDL_Event& e);
    void key_down(const SDL_KeyboardEvent& k);
    void screenshot();
    bool seek_key(SDL_Scancode sc);
    void show_pointer();
};
