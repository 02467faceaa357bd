/*
 * Drives one chain of hostile_probe children over the cases [m_next, m_end). StartChild launches a
 * probe at m_next with the number of cases left, and Step polls that child. Read turns the child's
 * begin, end and fail lines into case times and failures. Abandon records a failure for the
 * current case and drops the child. m_running and m_since tell whether a file is in progress and
 * since when, and Step applies a time limit to each of those two states.
 */
#include "ProbeLane.h"

#include <sstream>

namespace {

long long MillisecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start)
        .count();
}

// When no file is running, this limits the time from the child's start, or from its last "end", to
// its next "begin".
constexpr long long kStartLimitMs = 60000;

} // namespace

ProbeLane::ProbeLane(std::string probeCommand, const SweepLimits& limits, size_t first, size_t end)
    : m_probeCommand(std::move(probeCommand)), m_limits(limits), m_next(first), m_end(end)
{
}

void ProbeLane::StartChild()
{
    m_child = std::make_unique<ChildProcess>();
    m_running = false;
    // size_t(-1) matches no case, so the first "end" of a new child never raises the reference of
    // a case that an earlier child timed.
    m_lastEnded = size_t(-1);
    m_since = std::chrono::steady_clock::now();
    // For m_next 7 and m_end 10 the command ends in " 7 3", so the probe runs cases 7, 8 and 9.
    const std::string command =
        m_probeCommand + " " + std::to_string(m_next) + " " + std::to_string(m_end - m_next);
    if (!m_child->Start(command))
        m_child.reset();
}

bool ProbeLane::Step(std::vector<SweepCase>& cases, std::vector<SweepFailure>& failures)
{
    if (!m_child) {
        if (m_next >= m_end)
            return false;
        StartChild();
        if (!m_child) {
            // The failure goes on the first case not yet done, and the rest of the lane is
            // skipped.
            failures.push_back({m_next, "the probe could not start"});
            m_next = m_end;
            return false;
        }
    }
    // Whether it ended is asked before its last lines are read.
    const bool ended = m_child->HasEnded();
    std::string line;
    while (m_child->ReadLine(line))
        Read(line, cases, failures);
    if (ended) {
        const std::string code = std::to_string(m_child->ExitCode());
        // When cases are left, m_running tells a death inside a file (a crash) from one between
        // files. Abandon then moves past that case, and returning true lets the next Step start a
        // new child there.
        if (m_next < m_end)
            Abandon((m_running ? "crash: the probe ended with code " : "the probe ended early with code ") +
                        code,
                    failures);
        else if (m_child->ExitCode() != 0)
            failures.push_back({m_end - 1, "the probe ended with code " + code + " after the file"});
        m_child.reset();
        return m_next < m_end;
    }
    // MemoryBytes gives 0 when the query fails, so no runaway is reported then.
    const double megabytes = double(m_child->MemoryBytes()) / 1048576.0;
    if (megabytes > m_limits.memoryLimitMb)
        Abandon("memory runaway: " + std::to_string(int(megabytes)) + " MB", failures);
    else if (m_running && MillisecondsSince(m_since) > m_limits.killAfterMs)
        Abandon("hang: no end after " + std::to_string(m_limits.killAfterMs) + " ms", failures);
    else if (!m_running && MillisecondsSince(m_since) > kStartLimitMs)
        Abandon("the probe did not begin the file within a minute", failures);
    return true;
}

void ProbeLane::Read(const std::string& line, std::vector<SweepCase>& cases,
                     std::vector<SweepFailure>& failures)
{
    std::istringstream words(line);
    std::string word;
    size_t number = 0;
    // A line without a word and an in-range number is ignored.
    if (!(words >> word >> number) || number >= cases.size())
        return;
    if (word == "begin") {
        m_next = number;
        m_running = true;
        m_since = std::chrono::steady_clock::now();
    } else if (word == "end") {
        words >> cases[number].milliseconds >> cases[number].referenceMs;
        // The valid CT timed before this file was also timed after the one before it.
        if (number > 0 && m_lastEnded == number - 1)
            cases[number - 1].referenceMs =
                std::max(cases[number - 1].referenceMs, cases[number].referenceMs);
        m_lastEnded = number;
        m_next = number + 1;
        m_running = false;
        m_since = std::chrono::steady_clock::now();
    } else if (word == "fail") {
        std::string what;
        // The rest of the line after the number, with leading spaces skipped, becomes the failure
        // text.
        std::getline(words >> std::ws, what);
        failures.push_back({number, what});
    }
}

void ProbeLane::Abandon(const std::string& what, std::vector<SweepFailure>& failures)
{
    failures.push_back({m_next, what});
    // m_next is advanced after the reset, so the new child starts after the case that failed.
    m_child.reset(); // ends the process
    ++m_next;
}
