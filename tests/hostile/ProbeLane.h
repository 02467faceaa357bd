#pragma once

#include "ChildProcess.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

struct SweepCase
{
    std::string path;
    std::string name;
    long long milliseconds = -1; // the probe's time for the file; -1 until it ended
    long long referenceMs = -1;  // the probe's time for the valid CT alone just before the file, or
                                 // just after it where that was longer; -1 until it ended
};

struct SweepFailure
{
    size_t index;
    std::string what;
};

// A file is slow when it takes more than slowRatio times the valid CT alone, timed by the
// same probe just before it (or just after it, where longer): both run on the machine as
// it is at that moment, so that the verdict does not depend on its speed or load. On a
// quiet machine the valid CT takes about 50 ms, so that the ratio 40 keeps the aim of 2 s;
// a file under 2 s is never slow. The other limits are far above any honest run: a true
// hang, a runaway.
struct SweepLimits
{
    double slowRatio = 40;
    long long neverSlowBelowMs = 2000;
    int killAfterMs = 60000; // a file without an end by then hangs
    int memoryLimitMb = 1024;

    // The file's time as a multiple of the valid CT's; 0 until both are known.
    static double Ratio(const SweepCase& c)
    {
        return c.milliseconds < 0 || c.referenceMs < 0
                   ? 0
                   : double(c.milliseconds) / double(std::max(c.referenceMs, 1LL));
    }
    bool IsSlow(const SweepCase& c) const
    {
        return c.milliseconds >= neverSlowBelowMs && Ratio(c) > slowRatio;
    }
};

// One chain of probe children over the cases [first, end): a child ended after a crash,
// hang or memory runaway is followed by a new one at the next case. Step does the
// watching without blocking, so that several lanes run side by side.
class ProbeLane
{
  public:
    // probeCommand: the probe's command line up to the list's first index.
    ProbeLane(std::string probeCommand, const SweepLimits& limits, size_t first, size_t end);

    // Reads what the child printed, checks it, and starts the next child where needed;
    // false once the lane has gone through its cases.
    bool Step(std::vector<SweepCase>& cases, std::vector<SweepFailure>& failures);

  private:
    void StartChild();
    // Handles one line of the child; "fail" lines become failures.
    void Read(const std::string& line, std::vector<SweepCase>& cases, std::vector<SweepFailure>& failures);
    // Ends the child after a failure of the current case and goes on after it.
    void Abandon(const std::string& what, std::vector<SweepFailure>& failures);

    std::string m_probeCommand;
    SweepLimits m_limits;
    size_t m_next;
    size_t m_end;
    std::unique_ptr<ChildProcess> m_child;
    bool m_running = false;          // between "begin" and "end" of m_next
    size_t m_lastEnded = size_t(-1); // the case whose "end" the child printed last
    std::chrono::steady_clock::time_point m_since;
};
