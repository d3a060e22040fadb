// The viewer of a build that has nothing to show the machine on (the
// WebAssembly program under node). Needs nothing; cannot show a run, so
// only --headless runs.
#include <cstdio>

#include "platform/pc/backend.h"

int run_viewer(const platform_config&, const program_run&)
{
    std::fputs("velmarik: this build has no window; use --headless\n", stderr);
    return 1;
}
