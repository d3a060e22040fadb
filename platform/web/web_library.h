// What web_library.js gives the web backend: the page's canvas, sound,
// waits, full screen and screenshots.
#pragma once
#include <emscripten/em_macros.h>

#include <cstdint>

extern "C" {
// Takes the page's canvas; `scale` is a scale_mode (sharp, nearest, square).
void web_start(int scale);
// Shows `pixels`, w x h RGBA bytes, from the page's next frame on.
void web_show(const uint8_t* pixels, int w, int h);
// Hands the thread to the page for `ms` milliseconds (0: only what is
// queued), less when web_wake is called or the page is hidden or shown
// meanwhile.
void web_wait(int ms);
void web_wake();
// True while the page holds the machine: hidden (another tab, a minimised
// window) or paused.
int web_page_hidden();
// Returns when the page holds the machine no longer; the sound is held
// meanwhile.
void web_wait_visible();
// From a key press: starts the sound (browsers allow it only there).
void web_audio_start();
// Plays `frames` stereo frames at 48000 Hz, after those before.
void web_audio_push(const int16_t* samples, int frames);
void web_toggle_fullscreen();
// Pauses the machine or lets it go on (the Pause key).
void web_toggle_pause();
// Tells the page that Alt+Esc was pressed during the pass.
void web_abort_coming();
// Downloads the screen's own pixels as velmarik-NNNN.png.
void web_screenshot();
// Tells the page the program ended with `status`.
void web_program_ended(int status);

// What web_library.js calls back: the screen's w x h RGBA `pixels` scaled to
// dest_w x dest_h in the window's looks (draw_scaled), valid until the next
// call.
EMSCRIPTEN_KEEPALIVE const uint8_t* web_scale(const uint8_t* pixels, int w, int h, int dest_w, int dest_h, int sharp);
}
