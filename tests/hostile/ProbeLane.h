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
    int allowanceMs = 0;         // more time than the sweep's limit that this file may take; 0 for none
};

struct SweepFailure
{
    size_t index;
    std::string what;
};

struct SweepLimits
{
    int timeLimitMs = 2000; // a slower file fails
    int killAfterMs = 4000; // a file without an end by then hangs
    int memoryLimitMb = 1024;

    int TimeLimitMs(const SweepCase& c) const { return std::max(timeLimitMs, c.allowanceMs); }
    int KillAfterMs(const SweepCase& c) const { return std::max(killAfterMs, 2 * c.allowanceMs); }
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
    bool m_running = false; // between "begin" and "end" of m_next
    std::chrono::steady_clock::time_point m_since;
};
