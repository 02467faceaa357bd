// Runs hostile_probe over a folder of hostile files in child processes and watches each
// file: a crash, a hang, a memory runaway, a wrong result or a file that takes too long
// fails the sweep. After a crash, hang or runaway the child is ended and a new one goes
// on at the next file. A file is too long (slow) when it takes more than a number of times
// (the slow ratio) the valid CT alone, which its probe times just before it; a slow file
// is timed once more on its own before it counts as slow.
//
//   hostile_sweep CASES [--jobs N] [--slow-ratio R] [--kill-after MS] [--memory-limit MB]
//
// CASES holds valid_ct.dcm and cases.tsv (relative path TAB name,
// one file a line), as generate_hostile_files.py writes them. The cases are split over N
// children side by side (by default as many as there are processors, at most 4). Prints
// one line per failure, then a summary; exits 1 when anything failed.
#include "ProbeLane.h"

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

struct Options
{
    std::string cases;
    int jobs = int(std::clamp(std::thread::hardware_concurrency(), 1u, 4u));
    SweepLimits limits;
};

bool ParseOptions(int argc, char** argv, Options& options)
{
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        const bool hasValue = i + 1 < argc;
        if (argument == "--jobs" && hasValue)
            options.jobs = std::atoi(argv[++i]);
        else if (argument == "--slow-ratio" && hasValue)
            options.limits.slowRatio = std::atof(argv[++i]);
        else if (argument == "--kill-after" && hasValue)
            options.limits.killAfterMs = std::atoi(argv[++i]);
        else if (argument == "--memory-limit" && hasValue)
            options.limits.memoryLimitMb = std::atoi(argv[++i]);
        else if (options.cases.empty())
            options.cases = argument;
        else
            return false;
    }
    const SweepLimits& limits = options.limits;
    return !options.cases.empty() && options.jobs > 0 && limits.slowRatio > 0 && limits.killAfterMs > 0 &&
           limits.memoryLimitMb > 0;
}

std::vector<SweepCase> ReadCases(const std::string& folder)
{
    std::vector<SweepCase> cases;
    std::ifstream file(folder + "/cases.tsv");
    for (std::string line; std::getline(file, line);) {
        const size_t tab = line.find('\t');
        if (tab == std::string::npos)
            continue;
        cases.push_back(SweepCase{folder + "/" + line.substr(0, tab), line.substr(tab + 1)});
    }
    return cases;
}

// The probe's command line up to the first index: program, valid CT, list of paths.
std::string ProbeCommand(const std::string& folder, const std::vector<SweepCase>& cases)
{
    const std::string list = folder + "/probe-list.txt";
    std::ofstream file(list);
    for (const SweepCase& c : cases)
        file << c.path << "\n";
    char module[MAX_PATH];
    const std::string self(module, GetModuleFileNameA(nullptr, module, MAX_PATH));
    const std::string probe = self.substr(0, self.find_last_of("\\/") + 1) + "hostile_probe.exe";
    return "\"" + probe + "\" \"" + folder + "/valid_ct.dcm\" \"" + list + "\"";
}

// Runs lanes side by side until each has gone through its cases.
void RunLanes(std::vector<ProbeLane>& lanes, std::vector<SweepCase>& cases,
              std::vector<SweepFailure>& failures)
{
    std::vector<bool> busy(lanes.size(), true);
    while (std::find(busy.begin(), busy.end(), true) != busy.end()) {
        for (size_t i = 0; i < lanes.size(); ++i) {
            if (busy[i])
                busy[i] = lanes[i].Step(cases, failures);
        }
        Sleep(10);
    }
}

std::string Times(double ratio)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.1f times", ratio);
    return text;
}

// The failures, the files closest to their slow ratio, and a summary.
int Report(const std::vector<SweepCase>& cases, const std::vector<SweepFailure>& failures,
           const SweepLimits& limits, double seconds)
{
    for (const SweepFailure& failure : failures)
        std::printf("FAIL %s: %s (%s)\n", failure.what.c_str(), cases[failure.index].name.c_str(),
                    cases[failure.index].path.c_str());
    std::vector<const SweepCase*> closest;
    for (const SweepCase& c : cases)
        closest.push_back(&c);
    const size_t shown = std::min<size_t>(closest.size(), 5);
    std::partial_sort(closest.begin(), closest.begin() + shown, closest.end(),
                      [](const SweepCase* a, const SweepCase* b) {
                          return SweepLimits::Ratio(*a) > SweepLimits::Ratio(*b);
                      });
    for (size_t i = 0; i < shown; ++i)
        std::printf("%lld ms, %s the valid CT's %lld ms (slow above %.0f times): %s\n",
                    closest[i]->milliseconds, Times(SweepLimits::Ratio(*closest[i])).c_str(),
                    closest[i]->referenceMs, limits.slowRatio, closest[i]->name.c_str());
    std::printf("%zu files, %zu failures, %.1f s\n", cases.size(), failures.size(), seconds);
    return failures.empty() ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    Options options;
    if (!ParseOptions(argc, argv, options)) {
        std::fprintf(stderr, "usage: hostile_sweep CASES [--jobs N] [--slow-ratio R] [--kill-after MS] "
                             "[--memory-limit MB]\n");
        return 2;
    }
    std::vector<SweepCase> cases = ReadCases(options.cases);
    if (cases.empty()) {
        std::fprintf(stderr, "no cases in %s/cases.tsv\n", options.cases.c_str());
        return 2;
    }
    const auto start = std::chrono::steady_clock::now();
    const std::string probe = ProbeCommand(options.cases, cases);
    std::vector<SweepFailure> failures;

    std::vector<ProbeLane> lanes;
    const size_t jobs = std::min(cases.size(), size_t(options.jobs));
    for (size_t i = 0; i < jobs; ++i)
        lanes.emplace_back(probe, options.limits, cases.size() * i / jobs, cases.size() * (i + 1) / jobs);
    RunLanes(lanes, cases, failures);

    // Slow files once more, each alone: only a second slow run counts.
    for (size_t i = 0; i < cases.size(); ++i) {
        if (!options.limits.IsSlow(cases[i]))
            continue;
        std::vector<ProbeLane> alone;
        alone.emplace_back(probe, options.limits, i, i + 1);
        RunLanes(alone, cases, failures);
        if (options.limits.IsSlow(cases[i]))
            failures.push_back({i, "slow: " + std::to_string(cases[i].milliseconds) + " ms, " +
                                       Times(SweepLimits::Ratio(cases[i])) + " the valid CT's " +
                                       std::to_string(cases[i].referenceMs) + " ms"});
    }
    const std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - start;
    return Report(cases, failures, options.limits, seconds.count());
}
