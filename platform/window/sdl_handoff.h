// What passes between the program's thread and the main thread: the latest
// published copy of the machine, the "new picture" event, and the wake-up
// of a program waiting for a key or a deadline.
#pragma once
#include <SDL.h>

#include <cstdint>

#include "platform/pc/machine.h"

// Starts a run: a fresh event type for "new picture", nothing published.
void handoff_start();

// Program's thread: publishes the machine unless the last copy shows it
// already, and then tells the main thread (one event in the queue at most).
void publish_machine();
// Program's thread, as it ends: wakes the main thread whatever is queued.
void post_program_end();
// Main thread: copies the latest publication into `view` when it is newer
// than `generation`, which it then updates; true when it did.
bool take_published(screen_view& view, uint64_t& generation);
// Main thread: true when `e` is the "new picture" (or "program ended")
// event, which is then handled.
bool take_redraw_event(const SDL_Event& e);

// Main thread: wakes the program's thread when a key came or the run was
// interrupted.
void wake_program();
// Program's thread: sleeps until `ready()` holds (checked when woken by
// wake_program); the second also returns when the host's steady clock
// reads `until_ns`.
void wait_for_wake(bool (*ready)());
void wait_for_wake(bool (*ready)(), int64_t until_ns);
