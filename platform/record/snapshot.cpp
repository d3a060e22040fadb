// --snapshot: the screen as the viewer sees it, written as PNG when the
// clock first reaches the requested time.
#include "platform/record/snapshot.h"

#include <cstdio>

#include "platform/pc/exit.h"
#include "platform/pc/quoted_name.h"
#include "platform/pc/render.h"
#include "platform/record/png_writer.h"

struct pending_snapshot {
    int64_t time_ns;
    std::string path;
    bool at_end;
    bool taken;
};

// The snapshots of the run, in the order given.
static std::vector<pending_snapshot> snapshots;

void snapshots_reset(const std::vector<snapshot_request>& requests)
{
    snapshots.clear();
    for (const snapshot_request& r : requests) {
        // The command line gives decimal seconds; a double holds them to far
        // below a nanosecond, and rounding keeps 1.5 at exactly 1.5 s.
        const int64_t ns = static_cast<int64_t>(r.seconds * 1e9 + 0.5);
        snapshots.push_back({ns, r.path, r.at_end, false});
    }
}

static void take(pending_snapshot& s, int64_t at_ns)
{
    s.taken = true;
    static screen_view view;
    machine_capture(view);
    static uint32_t pixels[TEXT_WIDTH * TEXT_HEIGHT];
    view_to_xrgb(view, blink_phase_at(at_ns), pixels);
    std::string error;
    if (!write_png(s.path, view_width(view), view_height(view), pixels, error)) throw platform_ended{1, error};
}

void snapshots_take_due(int64_t now_ns)
{
    for (pending_snapshot& s : snapshots)
        if (!s.taken && !s.at_end && s.time_ns <= now_ns) take(s, s.time_ns);
}

void snapshots_take_end(int64_t end_ns)
{
    for (pending_snapshot& s : snapshots)
        if (!s.taken && s.at_end) take(s, end_ns);
}

void snapshots_report_missed()
{
    for (const pending_snapshot& s : snapshots)
        if (!s.taken && !s.at_end)
            std::fprintf(stderr, "velmarik: no snapshot %s: the run ended before %.3f s\n", quoted_name(s.path).c_str(),
                         static_cast<double>(s.time_ns) / 1e9);
}
