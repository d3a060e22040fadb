// The statistics a whole run prints at its end.
#pragma once
#include <string>

struct statistics_report {
    long animation_seconds = -1;  // "Total animation run time"
    long frames = -1;             // "# frames run"
    long fps = -1;                // "Frames/sec"
    long demo_seconds = -1;       // "Total demo run time"
};

// The report's values in a run's standard output; -1 for those not there.
// Times read "N seconds" or "M minutes, S seconds".
statistics_report read_statistics(const std::string& text);
