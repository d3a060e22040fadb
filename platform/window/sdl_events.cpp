// The window's events, its keys (full screen, screenshots, the program's
// keys) and the redraws they and the blinking call for.
#include "platform/window/sdl_events.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "platform/pc/clock.h"
#include "platform/pc/host_clock.h"
#include "platform/pc/keyboard_internal.h"
#include "platform/pc/refresh.h"
#include "platform/pc/show_internal.h"
#include "platform/record/screenshot.h"
#include "platform/window/sdl_handoff.h"
#include "platform/window/sdl_keymap.h"

// How often the main thread looks at the window's events: keys, the close
// button and the window's own needs wait this long at most.
static constexpr int64_t EVENT_POLL_NS = 10000000;
// How long the pointer stays shown over a window without moving.
static constexpr int64_t POINTER_IDLE_NS = 2000000000;

// The scan codes from left Ctrl to right GUI are contiguous and take in both Shift and both Alt
// keys.
static bool is_modifier(SDL_Scancode sc)
{
    return (sc >= SDL_SCANCODE_LCTRL && sc <= SDL_SCANCODE_RGUI) || sc == SDL_SCANCODE_CAPSLOCK ||
           sc == SDL_SCANCODE_NUMLOCKCLEAR || sc == SDL_SCANCODE_SCROLLLOCK;
}

void event_loop::handle(const SDL_Event& e)
{
    switch (e.type) {
    case SDL_QUIT:
        quit = true;
        break;
    case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_CLOSE) quit = true;
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) keep_to_largest(w);
        w.drawn = {};
        dirty = true;
        break;
    case SDL_MOUSEMOTION:
        pointer_moved_ns = host_now_ns();
        break;
    case SDL_KEYDOWN:
        key_down(e.key);
        break;
    default:
        break;
    }
}

void event_loop::key_down(const SDL_KeyboardEvent& k)
{
    const SDL_Scancode sc = k.keysym.scancode;
    const Uint16 mod = k.keysym.mod;
    if (((sc == SDL_SCANCODE_RETURN || sc == SDL_SCANCODE_KP_ENTER) && (mod & KMOD_ALT)) || sc == SDL_SCANCODE_F11) {
        if (!k.repeat) set_fullscreen(w, !is_fullscreen(w));
        return;
    }
    if ((mod & KMOD_CTRL) && seek_key(sc)) return;
    if (is_modifier(sc)) return;
    if (sc == SDL_SCANCODE_F12 && !(mod & KMOD_CTRL)) {
        if (!k.repeat) screenshot();
        return;
    }
    // A key that comes while the run finishes (ffmpeg completing a file,
    // say) is the one the last screen waits for: the program reads no more.
    if (show_program_has_ended()) {
        key_after_end = true;
        return;
    }
    keystroke key{};
    if (sc == SDL_SCANCODE_F12 && (mod & KMOD_CTRL))
        key = {0, 0x01};  // the stand-in for Alt+Esc
    else if (!pc_keystroke(sc, k.keysym.sym, mod, key))
        return;
    keyboard_push(key.ascii, key.scan);
    wake_program();
}

// The window's seek keys (never the PC's); true for one of them. They do
// nothing before the show, once the program has ended, in a seek's hidden
// stretch (for those that count from where the show stands) and in a run
// that writes files.
bool event_loop::seek_key(SDL_Scancode sc)
{
    constexpr int64_t STEP_NS = 10000000000;
    // Page Up within this long of a part's start goes to the part before.
    constexpr int64_t PART_BEGUN_NS = 2000000000;
    if (sc == SDL_SCANCODE_HOME) {
        if (show_seek({seek_to::time, 0})) wake_program();
        return true;
    }
    if (sc != SDL_SCANCODE_LEFT && sc != SDL_SCANCODE_RIGHT && sc != SDL_SCANCODE_PAGEUP && sc != SDL_SCANCODE_PAGEDOWN)
        return false;
    const std::optional<int64_t> now = show_time_at(clock_now_ns());
    if (show_program_has_ended() || !now) return true;
    seek_request seek{seek_to::time, 0};
    if (sc == SDL_SCANCODE_LEFT) seek.show_ns = std::max<int64_t>(0, *now - STEP_NS);
    if (sc == SDL_SCANCODE_RIGHT) seek.show_ns = *now + STEP_NS;
    if (sc == SDL_SCANCODE_PAGEUP) seek.show_ns = show_part_start_at_or_before(*now - PART_BEGUN_NS).value_or(0);
    if (sc == SDL_SCANCODE_PAGEDOWN) seek = {seek_to::next_part, *now};
    if (show_seek(seek)) wake_program();
    return true;
}

void event_loop::screenshot()
{
    std::string names;
    std::string error;
    if (write_screenshot(".", *shown, blink_phase_at(clock_now_ns()), names, error))
        std::fprintf(stderr, "velmarik: screenshot %s\n", names.c_str());
    else
        std::fprintf(stderr, "%s\n", error.c_str());
}

void event_loop::pump()
{
    SDL_Event e;
    while (SDL_PollEvent(&e)) handle(e);
}

void event_loop::show_pointer()
{
    const bool shown = !is_fullscreen(w) && host_now_ns() - pointer_moved_ns < POINTER_IDLE_NS;
    if (shown == pointer_shown) return;
    pointer_shown = shown;
    SDL_ShowCursor(shown ? SDL_ENABLE : SDL_DISABLE);
}

void event_loop::show(screen_view& view, uint64_t& generation, blink_phase& blink)
{
    show_pointer();
    if (take_published(view, generation)) dirty = true;
    const blink_phase now = blink_phase_at(clock_now_ns());
    if (view.mode != 0x13 && (now.cursor_on != blink.cursor_on || now.text_on != blink.text_on)) dirty = true;
    blink = now;
    if (!dirty && !w.present_again) return;
    dirty = false;
    present(w, view);
}

void event_loop::title_position()
{
    const int64_t host = host_now_ns();
    if (host < title_due_ns) return;
    title_due_ns = host + 1000000000;
    title_window(w, show_position(clock_now_ns()));
}

int64_t event_loop::wake_ns(const screen_view& view) const
{
    const int64_t host = host_now_ns();
    if (view.mode == 0x13) return host + EVENT_POLL_NS;
    // The next blink change comes at the next multiple of 8 refreshes.
    const int64_t now = clock_now_ns();
    // At refresh 21, 21 / 8 + 1 gives 3, so the change is due at refresh 24.
    const int64_t next = refresh_start((refresh_index(now) / 8 + 1) * 8);
    return host + std::min(next - now, EVENT_POLL_NS);
}
