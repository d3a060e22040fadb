// The data files, read-only and binary, looked up in the data folder.
#pragma once
#include <string>

// Opens data file `name` (for example "VELMARIK.10") for reading; -1 when it
// cannot be opened. Called by the picture loader and the music player.
int file_open(const char* name);
// Moves the read position (SEEK_SET, SEEK_CUR, SEEK_END); the new position,
// or -1.
long file_seek(int handle, long offset, int whence);
// Reads up to `count` bytes; the number read, 0 at the end, -1 on an error
// (a directory, say).
int file_read(int handle, void* buf, unsigned count);
void file_close(int handle);

// Where data file `name` is looked for: the full path (for messages and for
// libraries that want a path).
std::string data_file_path(const char* name);

// Writes "velmarik: " and `text` as one line to standard error, the first
// time only for data file `name` in a run: pictures and modules are loaded
// again on every pass, and one line per bad file is enough.
void data_file_warning(const char* name, const std::string& text);
