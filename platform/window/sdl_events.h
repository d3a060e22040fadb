// The main thread's side of a run: the window's events and keys, and
// redrawing when the program published a new picture or the text blinks.
#pragma once
#include <SDL.h>

#include <cstdint>

#include "platform/pc/machine.h"
#include "platform/pc/render.h"
#include "platform/window/sdl_picture.h"

// The main thread's side of a run: what its events asked for so far.
struct event_loop {
    window_state& w;
    bool quit = false;           // close button, Ctrl+C
    bool key_after_end = false;  // a key pressed after the program ended
    bool program_ended = false;
    bool dirty = true;
    // The picture on the screen (for screenshots).
    const screen_view* shown = nullptr;

    // Waits for events, at most `timeout_ms`, and handles all that came.
    void pump(int timeout_ms);
    // Takes the latest publication into `view` and presents it when it or
    // the blinking changed, or the window asked for it.
    void show(screen_view& view, uint64_t& generation, blink_phase& blink);
    // How long pump may wait: until the text cursor's next blink.
    int timeout_ms(const screen_view& view) const;

private:
    void handle(const SDL_Event& e);
    void key_down(const SDL_KeyboardEvent& k);
    void screenshot();
};
