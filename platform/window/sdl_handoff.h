// What passes between the program's thread and the main thread: the latest
// published copy of the machine, the news of a new picture or of the
// program's end, and the wake-up of a program waiting for a key or a
// deadline.
//
// The news is no SDL event: SDL wakes a main thread that waits for events by
// sending through its display connection from the thread that pushes one,
// and Xlib ends the process when that connection has broken. So the program's
// thread never touches the display; the main thread waits here and looks at
// the window's events itself (sdl_backend).
#pragma once
#include <cstdint>

#include "platform/pc/machine.h"

// Starts a run: nothing published, no news.
void handoff_start();

// Program's thread: publishes the machine unless the last copy shows it
// already, and then tells the main thread.
void publish_machine();
// Program's thread, as it ends: tells the main thread.
void post_program_end();
// Main thread: waits until there is news (a publication or the program's
// end since the last wait) or the host's steady clock reads `until_ns`.
void wait_for_news(int64_t until_ns);
// Main thread: copies the latest publication into `view` when it is newer
// than `generation`, which it then updates; true when it did.
bool take_published(screen_view& view, uint64_t& generation);

// Main thread: wakes the program's thread when a key came or the run was
// interrupted.
void wake_program();
// Program's thread: sleeps until `ready()` holds (checked when woken by
// wake_program); the second also returns when the host's steady clock
// reads `until_ns`.
void wait_for_wake(bool (*ready)());
void wait_for_wake(bool (*ready)(), int64_t until_ns);
