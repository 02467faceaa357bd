#pragma once
// The 4D MPR worker: resamples the axial, coronal and sagittal plane through the
// MPR engine's centre and frames from the voxels of every phase, off the UI thread.
//
// A pass runs for the newest request only. It begins with the phase set by StartPassesAt
// and goes round the phases from there, and the images of each phase are kept as soon as
// they are resampled, together with the request they were made for: they are shown only
// for the view of their request. A newer request stops a running pass after its phase once
// a pass has completed; the first pass always completes. The engine is borrowed and used
// under its owner's engine lock, one phase at a time. Clear (and SetPhases) must not be
// called with the engine lock held: the running phase may be waiting for it.
#include "view3d/tasks/TaskThread.h"

#include <EngineMPR.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

class MPRBuilder4D : public task_thread<unsigned long>
{
  public:
    MPRBuilder4D(EngineMPR* engine, std::mutex& engineLock);
    ~MPRBuilder4D();

    // Clears the worker and the images, then keeps copies of the records.
    void SetPhases(const std::vector<V3VolumeData>& phases);
    // Makes request the newest one and queues it; the images kept stay until its pass
    // replaces them.
    void Request(unsigned long request);
    // The phase the passes that start from now on resample first.
    void StartPassesAt(int phase) { firstPhase = phase; }
    // Drops the images; GetPhaseImage is false until the next pass resamples.
    void FreeImages();

    // Type 1 axial, 2 sagittal, 3 coronal. out gets the image's rows, columns and
    // geometry and an owned copy of its pixels (its old owned buffer freed). False
    // while that phase has no image, for another type or an index outside the phases.
    bool GetPhaseImage(int index, int type, V3ImageData* out);
    // Whether the images kept for that phase were made for request.
    bool HasPhase(int index, unsigned long request);
    // The phases a pass resamples; called on the owner's thread.
    const std::vector<V3VolumeData>& Phases() const { return phases; }
    // The request of the last pass that resampled every phase; 0 while none has.
    unsigned long PublishedRequest();

  protected:
    void Run(const unsigned long& request) override;

  private:
    struct PlaneImages;

    // Whether the pass for request should give way to a newer one.
    bool Overtaken(unsigned long request);

    EngineMPR* const engine;
    std::mutex& engineLock;
    std::vector<V3VolumeData> phases;
    std::atomic<unsigned long> latestRequest{0};
    std::atomic<int> firstPhase{0};
    std::mutex resultLock;
    std::vector<std::unique_ptr<PlaneImages>> kept; // one per phase, null without images; guarded by resultLock
    unsigned long completedRequest = 0;             // guarded by resultLock
};
