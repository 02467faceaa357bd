#pragma once
// The 4D volume-rendering worker: renders every phase with the 3D engine's current
// view, crop box, cut and blend pictures, off the UI thread, at the size of the still
// rendering (1024 x 1024 until the owner sets one), where the blend pictures fit.
//
// A pass runs for the newest request only; it drops the published frames when it
// starts and publishes the new ones when it completes. The engine is borrowed and
// used under its owner's engine lock, one phase at a time. Clear (and SetPhases) must
// not be called with the engine lock held: the running phase may be waiting for it.
#include "IVRBuilder4DCallback.h"
#include "view3d/tasks/TaskThread.h"

#include <Engine3D.h>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

class VRBuilder4D : public task_thread<unsigned long>
{
  public:
    static constexpr int DefaultFrameSize = 1024; // rows and columns until SetFrameSize

    VRBuilder4D(Engine3D* engine, std::mutex& engineLock, IVRBuilder4DCallback* listener);
    ~VRBuilder4D();

    // Clears the worker and the published frames, then keeps copies of the records.
    void SetPhases(const std::vector<V3VolumeData>& phases);
    // Makes request the newest one, drops the published frames and queues it; a running
    // pass for an older one stops after its phase and publishes nothing.
    void Request(unsigned long request);
    // Drops the published frames.
    void ClearFrames();
    // Rows and columns of the frames of the passes that start from now on; sizes below
    // 1 are ignored.
    void SetFrameSize(int rows, int cols);

    // A copy of the published frame of that phase and its geometry, whose rows and
    // columns are the frame's; false while nothing is published or for an index outside
    // the frames.
    bool CopyFrame(int index, std::vector<uint32_t>& pixels, KyImageParam& param);

  protected:
    void Run(const unsigned long& request) override;

  private:
    struct Frame
    {
        std::vector<uint32_t> pixels;
        KyImageParam param{}; // rows and columns of the pixels, and the engine's geometry
    };
    void RenderPhase(const V3VolumeData& phase, int rows, int cols, Frame& frame);

    Engine3D* const engine;
    std::mutex& engineLock;
    IVRBuilder4DCallback* const listener;
    std::vector<V3VolumeData> phases;
    std::atomic<unsigned long> latestRequest{0};
    std::mutex sizeLock;
    int frameRows = DefaultFrameSize; // guarded by sizeLock
    int frameCols = DefaultFrameSize; // guarded by sizeLock
    std::mutex resultLock;
    std::vector<Frame> published; // guarded by resultLock
};
