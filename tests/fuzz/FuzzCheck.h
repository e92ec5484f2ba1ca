#pragma once

// FUZZ_CHECK: a property of a fuzz target. A broken one prints what broke and aborts, which
// libFuzzer and the corpus replay both report as a failing input.

#include <cstdio>
#include <cstdlib>

#define FUZZ_CHECK(condition, message) \
    do { \
        if (!(condition)) { \
            std::fprintf(stderr, "%s:%d: property broken: %s (%s)\n", __FILE__, __LINE__, message, \
                         #condition); \
            std::abort(); \
        } \
    } while (false)
