#pragma once

// waitUntil: processes events until a condition holds, looking every millisecond; QTest's
// qWaitFor sleeps 10 ms between looks, which a long session of small steps pays many times.

#include <functional>

// True once predicate holds, false when nTimeoutMs passed first.
bool waitUntil(const std::function<bool()> &predicate, int nTimeoutMs = 5000);
