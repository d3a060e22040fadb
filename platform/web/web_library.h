// What web_library.js gives the web backend: the page's canvas, sound,
// waits, full screen and screenshots.
#pragma once
#include <emscripten/em_macros.h>

#include <cstdint>

extern "C" {
// Takes the page's canvas: drawn by WebGL2 where the browser has it on a
// GPU, else as a 2D canvas.
void web_start();
// Shows the screen from the page's next frame on: w x h `pixels` (RGBA
// bytes), the same as palette `indexes` (bytes) into `palette` (256 RGBA).
// They stay until the next call.
void web_show(const uint8_t* pixels, const uint8_t* indexes, const uint8_t* palette, int w, int h);
// Hands the thread to the page for at least `ms` milliseconds, until its
// next animation frame from then on (0: only what is queued), less when
// web_wake is called or the page is hidden or shown meanwhile.
void web_wait(double ms);
void web_wake();
// Ends the wait in progress, or the hold (web_wait_visible), for a seek.
void web_seek_wake();
// Drops the sound scheduled and not yet played, for a seek.
void web_audio_restart();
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
// Tells the page that Alt+Esc was pressed during the pass: the demo stops
// at the next check between parts.
void web_abort_coming();
// Tells the page that the Alt+Esc it was told of was read (the abort, if
// any, follows at once), or dropped unread (`dropped`: at a part's start).
void web_abort_gone(int dropped);
// True while one of the page's own controls has the keyboard's focus
// (neither the picture nor nothing).
int web_focus_elsewhere();
// Tells the page the characters of the text screen shown, in UTF-8 rows
// ending in "\n" (text_screen_utf8), or "" for a graphics screen.
void web_text_screen(const char* text);
// Downloads the screen's own pixels as velmarik-NNNN.png.
void web_screenshot();
// Tells the page the program ended with `status`.
void web_program_ended(int status);

// What web_place_picture answers. web_library.js reads it word by word,
// as cmake/web.cmake lists its fields; the build fails when they part.
struct web_placed {
    int32_t x, y, w, h;     // the picture's rectangle in the output (place_picture)
    int32_t look;           // the look as the fragment shader numbers it (shader_look)
    const uint8_t* pixels;  // the picture drawn in it on the CPU, w x h RGBA bytes; null unless asked for
    int32_t first_row;      // the rows of it that changed since the last call, [first_row, end_row)
    int32_t end_row;
};

// What web_library.js calls back: where the screen last shown goes in an
// output of out_w x out_h device pixels, and, when `draw` is set, the
// picture drawn there in the chosen look (draw_look), valid until the next
// call.
EMSCRIPTEN_KEEPALIVE const web_placed* web_place_picture(int out_w, int out_h, int draw);
}
