#pragma once
// What the two 4D workers share. A pass runs for the newest request only. It begins with
// the phase set by StartPassesAt and goes round the phases from there; each phase's result
// is kept with the request it was made for, and is shown only for the view of that request.
// A newer request stops a running pass after its phase once a pass has completed; the first
// pass always completes. The engine is borrowed and used under its owner's engine lock, one
// phase at a time. Clear (and SetPhases) must not be called with the engine lock held: the
// running phase may be waiting for it. The results, guarded by resultLock, are each
// worker's own.
#include "view3d/tasks/TaskThread.h"

#include <V3Records.h>

#include <atomic>
#include <mutex>
#include <vector>

class PhaseWorker : public task_thread<unsigned long>
{
  public:
    // Makes request the newest one and queues it; the results kept stay until its pass
    // replaces them.
    void Request(unsigned long request);
    // The phase the passes that start from now on render first.
    void StartPassesAt(int phase) { firstPhase = phase; }
    // The phases a pass renders; called on the owner's thread.
    const std::vector<V3VolumeData>& Phases() const { return phases; }
    int PhaseCount() const { return int(phases.size()); }
    // The request of the last pass that rendered every phase; 0 while none has.
    unsigned long PublishedRequest();

  protected:
    PhaseWorker() : task_thread(true) {}

    bool IsLatest(unsigned long request) const { return request == latestRequest; }
    // The phase a pass renders first.
    int FirstPhase() const;
    // Whether the pass for request should give way to a newer one.
    bool Overtaken(unsigned long request);
    // The pass for request has rendered every phase.
    void Complete(unsigned long request);
    // No pass has completed since the results were dropped; with resultLock held.
    void ForgetCompletedLocked() { completedRequest = 0; }

    std::vector<V3VolumeData> phases;
    std::mutex resultLock;

  private:
    std::atomic<unsigned long> latestRequest{0};
    std::atomic<int> firstPhase{0};
    unsigned long completedRequest = 0; // guarded by resultLock
};
