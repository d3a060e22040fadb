// The interrupt of a run and its outputs' grace.
#include "platform/pc/interrupt.h"

#include <algorithm>

#include "platform/pc/host_clock.h"

std::atomic<bool> run_interrupted{false};
std::atomic<const char*> run_failure{nullptr};
// Host steady time at which the interrupt's grace ends; 0 until a wait has
// seen the interrupt.
static std::atomic<int64_t> grace_end_ns{0};

void fail_run(const char* message)
{
    run_failure = message;
    run_interrupted = true;
}

void interrupt_reset()
{
    run_interrupted = false;
    run_failure = nullptr;
    grace_end_ns = 0;
}

int output_wait_ms()
{
    constexpr int LOOK_AGAIN_MS = 50;
    if (!run_interrupted.load()) return LOOK_AGAIN_MS;
    const int64_t now = host_now_ns();
    // The first wait to see the interrupt begins the grace; the others find
    // its end.
    int64_t end = 0;
    if (grace_end_ns.compare_exchange_strong(end, now + INTERRUPT_GRACE_NS)) end = now + INTERRUPT_GRACE_NS;
    if (now >= end) return -1;
    return static_cast<int>(std::min<int64_t>(LOOK_AGAIN_MS, (end - now + 999'999) / 1'000'000));
}
