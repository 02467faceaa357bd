#pragma once
// The 4D MPR worker: resamples the axial, coronal and sagittal plane through the
// MPR engine's centre and frames from the voxels of every phase, off the UI thread.
//
// A pass runs for the newest request only and publishes its images when it completes;
// until then the images of the pass before stay published, so that playback always
// has every phase to show. A newer request stops a running pass after its phase only
// while images are published; the first pass always completes. The engine is borrowed and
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
    // Makes request the newest one and queues it; the published images stay until its
    // pass replaces them.
    void Request(unsigned long request);
    // Drops the published images; GetPhaseImage is false until the next complete pass.
    void FreeImages();

    // Type 1 axial, 2 sagittal, 3 coronal. out gets the image's rows, columns and
    // geometry and an owned copy of its pixels (its old owned buffer freed). False
    // while nothing is published, for another type or an index outside the phases.
    bool GetPhaseImage(int index, int type, V3ImageData* out);
    // The request whose pass published the images; 0 while none are.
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
    std::mutex resultLock;
    std::unique_ptr<PlaneImages> published; // null while nothing is published; guarded by resultLock
    unsigned long publishedRequest = 0;     // guarded by resultLock
};
