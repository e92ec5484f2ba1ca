#pragma once

// One line per figure of the benchmarks: its name, its value and the bound it is held to, or
// that it has none, so that a run says by itself which figures are over; after it, where the
// figure is a median of rounds, the middle half of them.

#include <cstdio>
#include <string>

// A bound of 0 or less: the figure is shown without one.
inline void PrintFigure(const char *pszName, double dValue, double dBound,
                        const std::string &strAfter = std::string())
{
    std::printf("  %-30s %8.3f", pszName, dValue);
    if (dBound > 0.0)
        std::printf("   bound <= %-5.2f %-6s", dBound, dValue <= dBound ? "within" : "OVER");
    else
        std::printf("   no bound            ");
    std::printf("%s\n", strAfter.c_str());
}
