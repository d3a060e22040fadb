// The frame log (--frame-log): one line per frame shown.
#pragma once
#include <cstdint>
#include <string>

// Starts the frame log `path` on its open descriptor `fd`, which it owns
// from then on (-1: no log); false with a message.
bool frame_log_open(const std::string& path, int fd, std::string& error);
// Writes the line of the frame on the screen now, when there is a log.
// Throws platform_ended when it cannot be written.
void frame_log_write(const char* part, int frame, int64_t d_frames);
// Closes it; false with a message when its writing failed.
bool frame_log_close(std::string& error);
