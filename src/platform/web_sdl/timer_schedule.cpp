// The schedule of a repeating timer.
#include "platform/web_sdl/timer_schedule.h"

std::uint32_t period_at_timer_resolution(std::uint32_t period_ms) {
    if (period_ms < timer_resolution_ms) return timer_resolution_ms;
    // Widened so that the longest periods round down rather than wrap to 0.
    const std::uint64_t rounded =
        (std::uint64_t{period_ms} + timer_resolution_ms - 1) / timer_resolution_ms * timer_resolution_ms;
    return rounded > UINT32_MAX ? UINT32_MAX / timer_resolution_ms * timer_resolution_ms
                                : static_cast<std::uint32_t>(rounded);
}

double next_due_ms(double due_ms, std::uint32_t period_ms, double now_ms) {
    const double next = due_ms + period_ms;
    return next > now_ms ? next : now_ms + period_ms;
}

double delay_until_ms(double due_ms, double now_ms) { return due_ms > now_ms ? due_ms - now_ms : 0.0; }
