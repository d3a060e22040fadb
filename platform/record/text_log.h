// --text-log: the 80x25 text screen on record, a record each time it
// changes, in lines that README.md and velmarik(6) describe:
//   text SECONDS COLUMN ROW     the text screen shown from SECONDS on, with
//                               the cursor there, then its 25 rows, each
//                               |80 characters| ATTR*COUNT ...
//   graphics SECONDS            the screen in graphics mode from SECONDS on
//   end SECONDS                 the end of the run; the record before it is
//                               the last screen
#pragma once
#include <cstdint>
#include <string>

// Starts the log `path` on its open descriptor `fd`, which it owns from then
// on (-1: no log), dropping an earlier one; false with a message.
bool text_log_open(const std::string& path, int fd, std::string& error);
// The clock has reached `now_ns`: when it has moved on since the last
// call, the screen as it stands is the one shown since then, and is
// recorded when it differs from the last record. A screen drawn and
// replaced at one instant was never seen and is not recorded. Throws
// platform_ended when the log cannot be written.
void text_log_follow(int64_t now_ns);
// Records the last screen when it is new and the end at `end_ns`, and
// closes the log; false with a message when its writing failed.
bool text_log_close(int64_t end_ns, std::string& error);
