// --snapshot: the screen written as PNG when the clock first reaches the
// requested time.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/pc/config.h"

void snapshots_reset(const std::vector<snapshot_request>& requests);
// Writes every snapshot whose time has come and that is not written yet.
// Throws platform_ended when a file cannot be written.
void snapshots_take_due(int64_t now_ns);
// Writes the end:FILE.png snapshots, the screen at `end_ns`, the end of the
// run. Throws platform_ended when a file cannot be written.
void snapshots_take_end(int64_t end_ns);
// Warns about snapshots whose time the run never reached.
void snapshots_report_missed();
