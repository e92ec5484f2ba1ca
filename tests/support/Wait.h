#pragma once

// waitUntil: processes events until a condition holds, looking every millisecond; QTest's
// qWaitFor sleeps 10 ms between looks, which a long session of small steps pays many times.

#include <functional>

// True once predicate holds, false when nTimeoutMs passed first.
bool waitUntil(const std::function<bool()> &predicate, int nTimeoutMs = 5000);

// How long a test watches for something that must not come (an opening held back, a request
// refused, an answer past a bound): nothing has no event to wait on. Six of the hand-over's
// 50 ms looks, the shortest interval at which the editor would act on what it holds.
constexpr int kNothingComesMs = 300;
