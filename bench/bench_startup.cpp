// Start-up beside a bare Qt program: the editor and bench/startup_baseline (a native GL child
// and one label) are started in turn, kStarts times each, and timed from just before the
// process starts to its first frame on the screen, which each reports through the descriptor
// in VELTO_FIRST_FRAME_FD. Beside the wall time: the CPU time up to that frame, the peak
// resident memory of the whole run (wait4), and the instructions to the first frame counted
// by callgrind on one start of each (hardware counters are not to be had everywhere).

#include "bench/Bound.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr int kStarts = 9;
// What a start may still do after its first frame (work deferred past it) counts in its peak.
constexpr int kSettleMs = 500;
constexpr int kFrameTimeoutMs = 30000;
constexpr int kCallgrindTimeoutMs = 600000;

struct Start
{
    bool bOk = false;
    double dWallMs = 0.0;
    double dCpuMs = 0.0;
    long nPeakKiB = 0;
};

long long monotonicNs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

// Starts argv with the report's descriptor, waits for its first frame (or nTimeoutMs), lets it
// settle nSettleMs, ends it, and collects its figures.
Start runOnce(const std::vector<std::string> &arguments, int nTimeoutMs, int nSettleMs)
{
    Start start;
    int fds[2];
    if (::pipe(fds) != 0)
        return start;
    const long long nBegin = monotonicNs();
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        const std::string strFd = std::to_string(fds[1]);
        ::setenv("VELTO_FIRST_FRAME_FD", strFd.c_str(), 1);
        std::vector<char *> argv;
        for (const std::string &strArgument : arguments)
            argv.push_back(const_cast<char *>(strArgument.c_str()));
        argv.push_back(nullptr);
        const int nNull = ::open("/dev/null", O_WRONLY);
        ::dup2(nNull, STDOUT_FILENO);
        ::dup2(nNull, STDERR_FILENO);
        ::execv(argv[0], argv.data());
        _exit(127);
    }
    ::close(fds[1]);
    if (pid < 0) {
        ::close(fds[0]);
        return start;
    }
    std::string strLine;
    pollfd poller{ fds[0], POLLIN, 0 };
    const long long nDeadline = nBegin + static_cast<long long>(nTimeoutMs) * 1000000LL;
    while (strLine.find('\n') == std::string::npos) {
        const long long nLeftMs = (nDeadline - monotonicNs()) / 1000000LL;
        if (nLeftMs <= 0 || ::poll(&poller, 1, static_cast<int>(nLeftMs)) <= 0)
            break;
        char buffer[64];
        const ssize_t nRead = ::read(fds[0], buffer, sizeof(buffer));
        if (nRead <= 0)
            break;
        strLine.append(buffer, static_cast<size_t>(nRead));
    }
    ::close(fds[0]);
    long long nShown = 0;
    long long nCpu = 0;
    start.bOk = std::sscanf(strLine.c_str(), "%lld %lld", &nShown, &nCpu) == 2 && nShown > nBegin;
    if (start.bOk && nSettleMs > 0)
        ::usleep(static_cast<useconds_t>(nSettleMs) * 1000);
    ::kill(pid, SIGTERM);
    int nStatus = 0;
    rusage usage{};
    while (::wait4(pid, &nStatus, 0, &usage) < 0 && errno == EINTR) {}
    start.dWallMs = double(nShown - nBegin) / 1e6;
    start.dCpuMs = double(nCpu) / 1e6;
    start.nPeakKiB = usage.ru_maxrss;
    return start;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
}

// Instructions of one start up to its first frame, or 0 when callgrind cannot count them.
double instructions(const std::string &strProgram, const std::string &strOut)
{
    if (::access("/usr/bin/valgrind", X_OK) != 0)
        return 0.0;
    std::remove(strOut.c_str());
    const Start start = runOnce(
        { "/usr/bin/valgrind", "--tool=callgrind", "--callgrind-out-file=" + strOut, strProgram },
        kCallgrindTimeoutMs, 0);
    if (!start.bOk)
        return 0.0;
    std::ifstream file(strOut);
    std::string strLine;
    double dTotal = 0.0;
    while (std::getline(file, strLine)) {
        if (strLine.rfind("summary:", 0) == 0 || strLine.rfind("totals:", 0) == 0)
            dTotal = std::strtod(strLine.c_str() + strLine.find(':') + 1, nullptr);
    }
    return dTotal;
}

struct Series
{
    std::vector<double> wall;
    std::vector<double> cpu;
    std::vector<double> peak;

    void Add(const Start &start)
    {
        wall.push_back(start.dWallMs);
        cpu.push_back(start.dCpuMs);
        peak.push_back(double(start.nPeakKiB) / 1024.0);
    }
};

double ratio(double dValue, double dBase) { return dBase > 0.0 ? dValue / dBase : 0.0; }

} // namespace

int main(int argc, char **argv)
{
    const std::string strEditor = argc > 2 ? argv[1] : VELTO_EDITOR;
    const std::string strBare = argc > 2 ? argv[2] : VELTO_BASELINE;
    Series editor;
    Series bare;
    // One of each to begin with, unmeasured: the first start of a run reads every library from
    // disk, and the editor's first start registers itself.
    runOnce({ strBare }, kFrameTimeoutMs, 0);
    runOnce({ strEditor }, kFrameTimeoutMs, 0);
    for (int i = 0; i < kStarts; ++i) {
        // Whichever goes first in a round, each goes first equally often but once.
        const bool bEditorFirst = (i & 1) != 0;
        for (int nTurn = 0; nTurn < 2; ++nTurn) {
            const bool bEditor = (nTurn == 0) == bEditorFirst;
            const Start start
                = runOnce({ bEditor ? strEditor : strBare }, kFrameTimeoutMs, kSettleMs);
            if (!start.bOk) {
                std::fprintf(stderr, "bench_startup: %s showed no first frame\n",
                             bEditor ? strEditor.c_str() : strBare.c_str());
                return 1;
            }
            (bEditor ? editor : bare).Add(start);
        }
    }
    const double dEditorMs = median(editor.wall);
    const double dBareMs = median(bare.wall);
    const double dEditorPeak = median(editor.peak);
    const double dBarePeak = median(bare.peak);
    cpu_set_t cpus;
    CPU_ZERO(&cpus);
    const int nCpus = ::sched_getaffinity(0, sizeof(cpus), &cpus) == 0 ? CPU_COUNT(&cpus) : 0;
    std::printf("Start-up to the first frame shown, %d starts each in turn (median), on %d "
                "core%s\n",
                kStarts, nCpus, nCpus == 1 ? "" : "s");
    std::printf("  editor  %8.1f ms wall  %8.1f ms CPU  %7.1f MiB peak\n", dEditorMs,
                median(editor.cpu), dEditorPeak);
    std::printf("  bare    %8.1f ms wall  %8.1f ms CPU  %7.1f MiB peak\n", dBareMs,
                median(bare.cpu), dBarePeak);
    PrintFigure("start-up/bare ratio", ratio(dEditorMs, dBareMs), 1.1);
    PrintFigure("start-up/bare CPU ratio", ratio(median(editor.cpu), median(bare.cpu)), 1.15);
    PrintFigure("peak memory/bare ratio", ratio(dEditorPeak, dBarePeak), 1.1);
    std::fflush(stdout);
    const std::string strOut = "/tmp/bench_startup." + std::to_string(::getpid()) + ".callgrind";
    const double dEditorIr = instructions(strEditor, strOut);
    const double dBareIr = instructions(strBare, strOut);
    std::remove(strOut.c_str());
    if (dEditorIr > 0.0 && dBareIr > 0.0)
        std::printf("  instructions to the first frame (callgrind, one start each): editor %.1f M, "
                    "bare %.1f M, ratio %.3f\n",
                    dEditorIr / 1e6, dBareIr / 1e6, ratio(dEditorIr, dBareIr));
    else
        std::printf(
            "  instructions: not counted (no valgrind, or a start under it showed no frame)\n");
    return 0;
}
