// The web backend, the viewer of the browser build (run_viewer, see
// backend.h): the DOS program runs on the page's one thread, and every wait
// of the emulated PC (a refresh, a tick, a key) hands that thread to the
// browser until it is over (ASYNCIFY), so the page stays responsive and
// nothing spins. The picture goes to a canvas, the sound to Web Audio, the
// keys come from the page's key events (web_library.js, web_keymap).
//
// Needs: a browser with WebAssembly; for sound, Web Audio; for full screen,
// the Fullscreen API; for the looks drawn by the GPU, WebGL2 on one (else
// the program draws them on a 2D canvas). A page served from any static host: no threads, so
// no cross-origin isolation.
// Cannot: run on the virtual clock (a wait that does not wait would never
// let the page draw), write files (frame logs, snapshots, recordings; the
// page refuses those options), start sound before the first key press or
// click (browsers allow sound only after a gesture; the sound rendered
// until then is dropped), or take the keys the browser keeps for itself (Ctrl and Meta
// combinations but Ctrl+F12, F5).
//
// The sound is rendered along the clock, as headless, and scheduled a few
// tens of milliseconds ahead on the audio context's clock. A hidden or
// paused page holds the machine at its next wait: the clock stands still
// and the sound is suspended, and both go on where they were when the page
// shows again or goes on.
//
// Seeks: the page calls web_seek and web_show_seconds (its timeline and
// part picker); a seek starts the program again in place (pc/show,
// the run's program_run), and a paused page stays paused at the new moment.
//
// Keys: Alt+Enter and F11 toggle full screen, F12 downloads a screenshot
// and Pause holds the machine as a hidden page does; none of them is
// delivered. Ctrl+F12 delivers Alt+Esc's codes (0, 1), as in the window.
// The page's on-screen keys (velmarik_page_key) take the same path as the
// keyboard's. The program takes keys only while the picture or nothing has
// the focus, and never Tab: a viewer without a mouse reaches the page's
// controls, which then keep their keys.
//
// For a screen reader the page is told the characters of each text screen
// shown, and, of each Alt+Esc of the pass, whether it still waits, was read
// or was dropped unread at a part's start (the status line says which).
#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "platform/look/draw_look.h"
#include "platform/look/look_shader.h"
#include "platform/look/placement.h"
#include "platform/pc/backend.h"
#include "platform/pc/clock.h"
#include "platform/pc/clock_internal.h"
#include "platform/pc/host_clock.h"
#include "platform/pc/interrupt.h"
#include "platform/pc/keyboard_internal.h"
#include "platform/pc/machine.h"
#include "platform/pc/refresh.h"
#include "platform/pc/render.h"
#include "platform/pc/show.h"
#include "platform/pc/show_internal.h"
#include "platform/pc/textcon.h"
#include "platform/web/web_keymap.h"
#include "platform/web/web_library.h"
#include "web_placed_words.h"

namespace {

// The program lets the page run at least this often, whatever it does.
constexpr int64_t YIELD_INTERVAL_NS = 25000000;

struct page_screen {
    uint8_t indexes[TEXT_WIDTH * TEXT_HEIGHT];
    uint32_t palette[256];                      // R, G, B, A bytes
    uint32_t pixels[TEXT_WIDTH * TEXT_HEIGHT];  // R, G, B, A bytes
    int width = 0;
    int height = 0;
};

// The screen last shown, for the page: its palette indexes and the DAC's
// colours (the GPU's looks do the lookup), and its pixels (the CPU's looks,
// screenshots and recordings).
page_screen screen;

// Hands `view` to the page.
void show_screen(const screen_view& view, blink_phase blink)
{
    screen.width = view_width(view);
    screen.height = view_height(view);
    const int count = screen.width * screen.height;
    if (view.mode == 0x13)
        std::memcpy(screen.indexes, view.memory, static_cast<size_t>(count));
    else
        text_to_indexes(view, blink, screen.indexes);
    uint32_t colours[256];
    dac_to_xrgb(view.dac, colours);
    // 0x00RRGGBB to the canvas's R, G, B, A bytes.
    for (int i = 0; i < 256; ++i) {
        const uint32_t c = colours[i];
        screen.palette[i] = 0xFF000000u | (c & 0xFF) << 16 | (c & 0xFF00) | (c >> 16 & 0xFF);
    }
    for (int i = 0; i < count; ++i) screen.pixels[i] = screen.palette[screen.indexes[i]];
    web_show(reinterpret_cast<const uint8_t*>(screen.pixels), screen.indexes,
             reinterpret_cast<const uint8_t*>(screen.palette), screen.width, screen.height);
}

class web_machine final : public platform_backend {
public:
    bool headless() const override { return false; }

    // True while the last picture shown was a graphics screen: the pass,
    // where Alt+Esc aborts at the next check between parts.
    bool in_pass() const { return has_shown && shown.mode == 0x13; }

    void publish(bool force) override
    {
        const int64_t now = host_now_ns();
        if (force || now - last_publish >= PUBLISH_INTERVAL_NS) {
            last_publish = now;
            show_machine();
        }
        if (now - last_yield >= YIELD_INTERVAL_NS) give_page(0);
    }

    void sleep_until(int64_t deadline_ns) override
    {
        wait_until([] { return false; }, deadline_ns);
    }

    void wait_for_key(std::optional<int64_t> deadline_ns) override { wait_until(keyboard_has_code, deadline_ns); }

    void lock_audio() override {}
    void unlock_audio() override {}
    bool sound_on() const override { return true; }
    bool sound_along_clock() const override { return true; }
    // The sound comes in order; a seek starts it afresh (restarted).
    void play_rendered_sound(int64_t, const int16_t* samples, int frames) override { web_audio_push(samples, frames); }
    void restarted() override { web_audio_restart(); }
    // The page's waits end at its animation frames (web_wait), so the sound
    // rendered along the clock goes out at every frame the page draws, about
    // 17 ms apart, its schedule 80 ms ahead (web_library.js); the program
    // resumes once a frame either way.
    int64_t follow_interval_ns() const override { return 1000000; }

private:
    // The program publishes at most this often unless it is about to wait.
    static constexpr int64_t PUBLISH_INTERVAL_NS = 4000000;

    // A wait looks at the page at least this often.
    static constexpr int64_t LOOK_INTERVAL_NS = 100000000;

    // Gives the page the thread until `ready()`, the run is interrupted or
    // the host's steady clock reads `deadline_ns`; a hidden page moves the
    // deadline on by the time it held the machine.
    void wait_until(bool (*ready)(), std::optional<int64_t> deadline_ns)
    {
        while (!run_interrupted.load() && !show_seek_pending() && !ready()) {
            if (web_page_hidden()) {
                const int64_t held = hold_while_hidden();
                if (deadline_ns) *deadline_ns += held;
                continue;
            }
            const int64_t now = host_now_ns();
            if (deadline_ns && now >= *deadline_ns) return;
            const int64_t until = now + LOOK_INTERVAL_NS;
            give_page_until(now, next_wake(now, deadline_ns ? std::min(*deadline_ns, until) : until));
            show_machine();
        }
    }

    void give_page(double ms)
    {
        web_wait(ms);
        last_yield = host_now_ns();
    }

    void give_page_until(int64_t now, int64_t until) { give_page(static_cast<double>(until - now) / 1e6); }

    // When a wait that lasts until `until` (host time) must wake first: when
    // a text screen blinks, during a key wait and a timed one alike (the
    // greeting holds for seconds with its cursor blinking). The sound needs
    // nothing here: while music plays, the clock's waits come in steps of
    // follow_interval_ns(), each followed by its sound (follow_wake_ns).
    int64_t next_wake(int64_t now, int64_t until) const
    {
        if (shown.mode == 0x13) return until;
        const int64_t clock = clock_now_ns();
        return std::min(until, now + refresh_start((refresh_index(clock) / 8 + 1) * 8) - clock);
    }

    // Holds the machine until the page shows again; returns how long that
    // was, which the clock then skips.
    int64_t hold_while_hidden()
    {
        const int64_t start = host_now_ns();
        web_wait_visible();
        const int64_t held = host_now_ns() - start;
        clock_hold(held);
        last_yield = host_now_ns();
        return held;
    }

    // Draws the machine when it or the blinking changed since the last
    // picture; a text screen whose characters changed goes to the page as
    // text too, for a screen reader.
    void show_machine()
    {
        static screen_view now;
        machine_capture(now);
        const blink_phase blink = blink_phase_at(clock_now_ns());
        const bool blink_changed = blink.cursor_on != shown_blink.cursor_on || blink.text_on != shown_blink.text_on;
        if (has_shown && std::memcmp(&now, &shown, sizeof now) == 0 && (now.mode == 0x13 || !blink_changed)) return;
        shown = now;
        shown_blink = blink;
        has_shown = true;
        show_screen(shown, blink);
        tell_text(shown);
    }

    // The page hears of the text shown whenever its characters change, and
    // of a graphics screen as no text.
    void tell_text(const screen_view& view)
    {
        const bool text = view.mode != 0x13;
        if (told && told_text == text && (!text || std::memcmp(told_cells, view.cells, sizeof told_cells) == 0)) return;
        told = true;
        told_text = text;
        std::memcpy(told_cells, view.cells, sizeof told_cells);
        web_text_screen(text ? text_screen_utf8(view.cells).c_str() : "");
    }

    int64_t last_publish = 0;
    int64_t last_yield = 0;
    screen_view shown{};
    blink_phase shown_blink{};
    bool has_shown = false;
    // What the page was last told of the text (tell_text).
    bool told = false;
    bool told_text = false;
    uint16_t told_cells[TEXT_COLUMNS * TEXT_ROWS]{};
};

// The backend of a page run (active_backend while it lasts).
web_machine web_instance;
// True once the program has ended: keys then stay the browser's.
bool program_ended = false;
// --fullscreen: the page asks for full screen at the first key, the first
// moment a browser allows it.
bool fullscreen_pending = false;
// --scale: the look the page shows the picture in.
scale_mode page_look = scale_mode::sharp;

// Whether each Alt+Esc waiting in the keyboard was pressed during the pass,
// where the page said that an abort is coming; oldest first.
std::deque<bool> alt_esc_promises;

// What became of an Alt+Esc (keyboard_watch_alt_esc): the page says an
// abort is coming only while the key waits to be read.
void on_alt_esc(alt_esc_event event)
{
    if (event == alt_esc_event::waiting) {
        alt_esc_promises.push_back(web_instance.in_pass());
        // It acts only at the next check between parts, which may be a
        // card's length away: the page says at once that it is coming.
        if (alt_esc_promises.back()) web_abort_coming();
        return;
    }
    if (alt_esc_promises.empty()) return;
    const bool promised = alt_esc_promises.front();
    alt_esc_promises.pop_front();
    if (promised) web_abort_gone(event == alt_esc_event::discarded);
}

// A key press, as KeyboardEvent's fields have it; true when the page takes
// the key (the browser then does nothing with it). `elsewhere`: one of the
// page's own controls has the focus, and the program gets no key, though
// the page's own keys still act.
bool take_key(const char* code, const char* key, bool shift, bool ctrl, bool alt, bool meta, bool repeat,
              bool elsewhere)
{
    web_audio_start();
    if (fullscreen_pending) {
        fullscreen_pending = false;
        web_toggle_fullscreen();
    }
    const bool f12 = std::strcmp(code, "F12") == 0;
    const bool enter = std::strcmp(code, "Enter") == 0 || std::strcmp(code, "NumpadEnter") == 0;
    if ((alt && enter) || std::strcmp(code, "F11") == 0) {
        if (!repeat) web_toggle_fullscreen();
        return true;
    }
    if (f12 && !ctrl) {
        if (!repeat) web_screenshot();
        return true;
    }
    if (program_ended || meta || std::strcmp(code, "F5") == 0) return false;
    // The PC has no key for it; a DOS machine froze at it.
    if (std::strcmp(code, "Pause") == 0) {
        if (!repeat) web_toggle_pause();
        return true;
    }
    // Tab leads to the page's controls, never to the program.
    if (elsewhere || std::strcmp(code, "Tab") == 0) return false;
    keystroke k{};
    if (f12 && ctrl)
        k = {0, 0x01};  // the stand-in for Alt+Esc
    else if (ctrl || !browser_keystroke(code, key, shift, false, alt, k))
        return false;
    keyboard_push(k.ascii, k.scan);
    web_wake();
    return true;
}

EM_BOOL on_key_down(int, const EmscriptenKeyboardEvent* e, void*)
{
    return take_key(e->code, e->key, e->shiftKey, e->ctrlKey, e->altKey, e->metaKey, e->repeat,
                    web_focus_elsewhere() != 0);
}

}  // namespace

const web_placed* web_place_picture(int out_w, int out_h, int draw)
{
    static web_placed placed;
    // The CPU's picture, kept from one frame to the next, and what it holds.
    static std::vector<uint32_t> drawn;
    static look_memory memory;
    const picture_placement p = place_picture(page_look, out_w, out_h, screen.width, screen.height);
    placed = {p.x, p.y, p.w, p.h, shader_look(page_look), nullptr, 0, 0};
    if (draw) {
        drawn.resize(static_cast<size_t>(p.w) * static_cast<size_t>(p.h));
        const look_drawn d =
            draw_look(page_look, screen.pixels, screen.width, screen.height, drawn.data(), p.w, p.w, p.h, memory);
        placed.pixels = reinterpret_cast<const uint8_t*>(drawn.data());
        placed.first_row = d.rows.first;
        placed.end_row = d.rows.end;
    }
    return &placed;
}

// A press of one of the page's own keys (page.js): `code` and `key` as a
// KeyboardEvent has them, `alt` held with it.
extern "C" EMSCRIPTEN_KEEPALIVE int velmarik_page_key(const char* code, const char* key, int alt)
{
    return take_key(code, key, false, false, alt != 0, false, false, false);
}

// The page's seek: to `show_seconds` of the show (clamped at 0), played as
// an unbroken run with the same settings, seed and setup answers would be
// there; a paused page shows the new moment and stays paused. Nothing
// before the show begins or once the program has ended.
extern "C" EMSCRIPTEN_KEEPALIVE void web_seek(double show_seconds)
{
    if (!(show_seconds > 0)) show_seconds = 0;
    constexpr double LATEST_S = 9e9;
    const int64_t ns = static_cast<int64_t>(std::min(show_seconds, LATEST_S) * 1e9);
    if (show_seek({seek_to::time, ns})) web_seek_wake();
}

// The show time now in seconds; -1 before the show begins and in a seek's
// hidden stretch.
extern "C" EMSCRIPTEN_KEEPALIVE double web_show_seconds()
{
    const std::optional<int64_t> at = show_time_at(clock_now_ns());
    return at ? static_cast<double>(*at) / 1e9 : -1.0;
}

// The setup's answers the show runs with, as the page's address gives them
// ("music=high&loop=no"): given beforehand, or once the show has begun those
// in force; "" while they are not known (timeline.js: a link to the moment
// shown, the music kept for the next visit).
extern "C" EMSCRIPTEN_KEEPALIVE const char* velmarik_show_answers()
{
    static std::string answers;
    const std::optional<setup_answers> a = given_setup_answers();
    answers =
        a ? std::string("music=") + music_choice_name(a->selection) + "&loop=" + (a->loop_answer ? "yes" : "no") : "";
    return answers.c_str();
}

int run_viewer(const platform_config& config, const program_run& run)
{
    page_look = config.scale;
    web_start();
    fullscreen_pending = config.fullscreen;
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, on_key_down);
    active_backend = &web_instance;
    keyboard_watch_alt_esc(on_alt_esc);
    web_instance.publish(true);
    const int status = run();
    // The last screen, written after the program's last wait, stays.
    web_instance.publish(true);
    program_ended = true;
    keyboard_watch_alt_esc(nullptr);
    active_backend = &headless_backend();
    web_program_ended(status);
    return status;
}
