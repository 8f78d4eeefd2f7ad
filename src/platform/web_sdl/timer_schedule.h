// When a periodic timer fires next: the browser gives only one-shot timeouts,
// so the repeating timer is made from them here, without drift. Plain C++, so
// the desktop tests check it too.
#pragma once

#include <cstdint>

// SDL 1.2 counts timer periods in whole multiples of 10 ms, raising any other
// period to the next multiple (the game's 40 ms and 150 ms stay as they are).
constexpr std::uint32_t timer_resolution_ms = 10;
std::uint32_t period_at_timer_resolution(std::uint32_t period_ms);

// The firing that was due at `due_ms` has just run at `now_ms`; returns when
// the next one is due. Each is due one period after the last one was due, not
// after it ran, so late firings do not add up. When the timer has fallen a
// whole period or more behind (a busy page, a hidden tab), the missed firings
// are dropped rather than run in a burst: the late firing that has just run
// stands for them all, and the next is due a whole period after it.
double next_due_ms(double due_ms, std::uint32_t period_ms, double now_ms);

// How long to wait from `now_ms` until `due_ms`; never negative.
double delay_until_ms(double due_ms, double now_ms);
