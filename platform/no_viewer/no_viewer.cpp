// The viewer of a build that has nothing to show the machine on (the
// WebAssembly program under node). Needs nothing; cannot show a run, so
// only --headless runs.
#include <cstdio>

#include "platform/backend.h"

int run_viewer(dos_entry, int, char**)
{
    std::fputs("velmarik: this build has no window; use --headless\n", stderr);
    return 1;
}
