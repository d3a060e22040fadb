// The refresh grid of the mode-13h display on the run's clock: when each
// refresh starts and its retrace runs.
#pragma once
#include <cstdint>

// Refresh k of the mode-13h display starts at k * 14368000000 / 1007 ns.
int64_t refresh_start(int64_t k);
// The first refresh start strictly after `ns`, and the refresh holding `ns`.
int64_t next_refresh_after(int64_t ns);
int64_t refresh_index(int64_t ns);
// True while the vertical retrace that opens each refresh runs.
bool refresh_in_retrace(int64_t ns);
