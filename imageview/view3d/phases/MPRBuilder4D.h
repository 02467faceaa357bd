#pragma once
// The 4D MPR worker: resamples the axial, coronal and sagittal plane through the
// MPR engine's centre and frames from the voxels of every phase, off the UI thread.
//
// A pass runs for the newest request only; it drops the published images when it
// starts and publishes the new ones when it completes. The engine is borrowed and
// used under its owner's engine lock, one phase at a time. Clear (and SetPhases) must
// not be called with the engine lock held: the running phase may be waiting for it.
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

    // Clears the worker and the published images, then keeps copies of the records.
    void SetPhases(const std::vector<V3VolumeData>& phases);
    // Makes request the newest one and queues it.
    void Request(unsigned long request);
    // Drops the published images; GetPhaseImage is false until the next complete pass.
    void FreeImages();

    // Type 1 axial, 2 sagittal, 3 coronal. out gets the image's rows, columns and
    // geometry and an owned copy of its pixels (its old owned buffer freed). False
    // while nothing is published, for another type or an index outside the phases.
    bool GetPhaseImage(int index, int type, V3ImageData* out);

  protected:
    void Run(const unsigned long& request) override;

  private:
    struct PlaneImages;

    EngineMPR* const engine;
    std::mutex& engineLock;
    std::vector<V3VolumeData> phases;
    std::atomic<unsigned long> latestRequest{0};
    std::mutex resultLock;
    std::unique_ptr<PlaneImages> published; // null while nothing is published; guarded by resultLock
};
