#pragma once
// The 4D volume-rendering worker: renders every phase with the 3D engine's current
// view, crop box, cut and blend pictures, off the UI thread, at the size of the still
// rendering (1024 x 1024 until the owner sets one), where the blend pictures fit.
//
// Passes as PhaseWorker runs them; each frame is kept as soon as it is rendered, together
// with the request it was made for.
#include "IVRBuilder4DCallback.h"
#include "PhaseWorker.h"

#include <Engine3D.h>

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

class VRBuilder4D : public PhaseWorker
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
    // Draws the pictures blended into the rendering of one phase; called on the thread that
    // renders the phase: the worker's, without the engine lock, or RenderNow's, with it.
    class BlendDrawer
    {
      public:
        virtual ~BlendDrawer() = default;
        virtual std::vector<BlendPicture> Draw(const V3VolumeData& phase) const = 0;
    };

    VRBuilder4D(Engine3D* engine, std::mutex& engineLock, IVRBuilder4DCallback* listener);
    ~VRBuilder4D();

    // Clears the worker and the frames, then keeps copies of the records.
    void SetPhases(const std::vector<V3VolumeData>& phases);
    // Makes request the newest one and queues it; the frames kept stay until its pass
    // replaces them. With blends, each phase renders with the pictures it draws for that
    // phase in place of the engine's own (the engine is left without any); without, every
    // phase renders with the engine's.
    void Request(unsigned long request, std::shared_ptr<const BlendDrawer> blends = nullptr);
    // Renders the frame of a phase for request, the newest one, on the calling thread as its
    // pass would, and keeps it; false, with nothing done, while the engine is in use (a pass
    // is rendering), for an older request or for an index outside the phases. The blend
    // pictures are drawn with the engine lock held.
    bool RenderNow(int index, unsigned long request);
    // Drops the frames.
    void ClearFrames();
    // Rows and columns of the frames of the passes that start from now on; sizes below
    // 1 are ignored.
    void SetFrameSize(int rows, int cols);

    // A copy of the frame kept for that phase and its geometry, whose rows and columns are
    // the frame's, and the request it was made for; false while that phase has no frame.
    bool CopyFrame(int index, std::vector<uint32_t>& pixels, KyImageParam& param,
                   unsigned long* request = nullptr);
    // Whether the frame kept for that phase was made for request.
    bool HasFrame(int index, unsigned long request);

  protected:
    void Run(const unsigned long& request) override;

  private:
    struct Frame
    {
        std::vector<uint32_t> pixels;
        KyImageParam param{};      // rows and columns of the pixels, and the engine's geometry
        unsigned long request = 0; // 0: no frame
    };
    // What a pass takes of the view: the frame size and the blend pictures.
    struct View
    {
        int rows, cols;
        std::shared_ptr<const BlendDrawer> blends;
    };
    View TakeView();
    // A blank frame of the view's size for request; false without the memory for it.
    static bool MakeFrame(const View& view, unsigned long request, Frame& frame);
    // The blend pictures of a phase; false without the memory for them.
    static bool DrawBlends(const View& view, const V3VolumeData& phase, std::vector<BlendPicture>& pictures);
    // Renders the phase into the frame with the engine lock held; with the view's blends,
    // with the pictures in place of the engine's own.
    void RenderPhaseLocked(const V3VolumeData& phase, const View& view, const std::vector<BlendPicture>& pictures,
                           Frame& frame);
    void Keep(int index, Frame& frame);

    Engine3D* const engine;
    std::mutex& engineLock;
    IVRBuilder4DCallback* const listener;
    std::mutex viewLock; // guards what the next pass takes of the view
    int frameRows = DefaultFrameSize;
    int frameCols = DefaultFrameSize;
    std::shared_ptr<const BlendDrawer> latestBlends; // of the newest request
    std::vector<Frame> frames;          // one per phase; guarded by resultLock
};
