#pragma once
// The 4D volume-rendering worker: renders every phase with the 3D engine's current
// view, crop box, cut and blend pictures, off the UI thread, at the size of the still
// rendering (1024 x 1024 until the owner sets one), where the blend pictures fit.
//
// A pass runs for the newest request only and publishes its frames when it completes;
// until then the frames of the pass before stay published, so that playback always
// has every phase to show. A newer request stops a running pass after its phase only
// while frames are published; the first pass always completes. The engine is borrowed and
// used under its owner's engine lock, one phase at a time. Clear (and SetPhases) must
// not be called with the engine lock held: the running phase may be waiting for it.
#include "IVRBuilder4DCallback.h"
#include "view3d/tasks/TaskThread.h"

#include <Engine3D.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

class VRBuilder4D : public task_thread<unsigned long>
{
  public:
    static constexpr int DefaultFrameSize = 1024; // rows and columns until SetFrameSize

    // A picture blended into a phase's rendering: its raster, of the size of the frames,
    // and the engine's record of it, whose image pixels are the raster's when rendering.
    struct BlendPicture
    {
        std::vector<uint32_t> pixels;
        V3BlendImage blend{};
    };
    // The pictures of each phase, in phase order.
    using PhaseBlends = std::vector<std::vector<BlendPicture>>;

    VRBuilder4D(Engine3D* engine, std::mutex& engineLock, IVRBuilder4DCallback* listener);
    ~VRBuilder4D();

    // Clears the worker and the published frames, then keeps copies of the records.
    void SetPhases(const std::vector<V3VolumeData>& phases);
    // Makes request the newest one and queues it; the published frames stay until its
    // pass replaces them. A running pass for an older one stops after its phase while
    // frames are published, and publishes nothing. With blends, phase p renders with the
    // pictures of entry p in place of the engine's own (the engine is left without any);
    // without, every phase renders with the engine's.
    void Request(unsigned long request, std::shared_ptr<const PhaseBlends> blends = nullptr);
    // Drops the published frames.
    void ClearFrames();
    // Rows and columns of the frames of the passes that start from now on; sizes below
    // 1 are ignored.
    void SetFrameSize(int rows, int cols);

    // A copy of the published frame of that phase and its geometry, whose rows and
    // columns are the frame's; false while nothing is published or for an index outside
    // the frames.
    bool CopyFrame(int index, std::vector<uint32_t>& pixels, KyImageParam& param);
    // The phases a pass renders; called on the owner's thread.
    const std::vector<V3VolumeData>& Phases() const { return phases; }
    int PhaseCount() const { return int(phases.size()); }
    // The request whose pass published the frames; 0 while none are.
    unsigned long PublishedRequest();

  protected:
    void Run(const unsigned long& request) override;

  private:
    struct Frame
    {
        std::vector<uint32_t> pixels;
        KyImageParam param{}; // rows and columns of the pixels, and the engine's geometry
    };
    void RenderPhase(const V3VolumeData& phase, const std::vector<BlendPicture>* blends, int rows, int cols,
                     Frame& frame);
    // Whether the pass for request should give way to a newer one.
    bool Overtaken(unsigned long request);

    Engine3D* const engine;
    std::mutex& engineLock;
    IVRBuilder4DCallback* const listener;
    std::vector<V3VolumeData> phases;
    std::atomic<unsigned long> latestRequest{0};
    std::mutex viewLock; // guards what the next pass takes of the view
    int frameRows = DefaultFrameSize;
    int frameCols = DefaultFrameSize;
    std::shared_ptr<const PhaseBlends> latestBlends; // of the newest request
    std::mutex resultLock;
    std::vector<Frame> published;       // guarded by resultLock
    unsigned long publishedRequest = 0; // guarded by resultLock
};
