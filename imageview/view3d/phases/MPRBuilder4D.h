#pragma once
// The 4D MPR worker: resamples the axial, coronal and sagittal plane through the
// MPR engine's centre and frames from the voxels of every phase, off the UI thread.
//
// Passes as PhaseWorker runs them; the images of each phase are kept as soon as they are
// resampled, together with the request they were made for.
#include "PhaseWorker.h"

#include <EngineMPR.h>

#include <memory>
#include <mutex>
#include <vector>

class MPRBuilder4D : public PhaseWorker
{
  public:
    MPRBuilder4D(EngineMPR* engine, std::mutex& engineLock);
    ~MPRBuilder4D();

    // Clears the worker and the images, then keeps copies of the records.
    void SetPhases(const std::vector<V3VolumeData>& phases);
    // Drops the images; GetPhaseImage is false until the next pass resamples.
    void FreeImages();

    // Type 1 axial, 2 sagittal, 3 coronal. out gets the image's rows, columns and
    // geometry and an owned copy of its pixels (its old owned buffer freed). False
    // while that phase has no image, for another type or an index outside the phases.
    bool GetPhaseImage(int index, int type, V3ImageData* out);
    // Whether the images kept for that phase were made for request.
    bool HasPhase(int index, unsigned long request);

  protected:
    void Run(const unsigned long& request) override;

  private:
    struct PlaneImages;

    EngineMPR* const engine;
    std::mutex& engineLock;
    std::vector<std::unique_ptr<PlaneImages>> kept; // one per phase, null without images; guarded by resultLock
};
