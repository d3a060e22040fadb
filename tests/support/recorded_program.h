// A small DOS program for the recording tests, and the end of a run as a
// program saw it.
#pragma once
#include <cstdint>

// The run's end on its clock, as the program saw it last.
extern int64_t end_ns;

// Two seconds of graphics changing at every refresh, with a sound source.
int two_seconds(int, char**);
