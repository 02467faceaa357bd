/*
 * Renders each phase into an RGB frame through the borrowed Engine3D. The worker's Run goes round
 * the phases, and RenderNow lets the owner's thread render one phase at once when the engine is
 * free. viewLock guards the frame size and blends that TakeView snapshots for a pass. resultLock
 * guards frames, each tagged with its request, so HasFrame and CopyFrame show only frames of the
 * asked request. The listener hears of each phase and of each completed pass from the worker
 * thread.
 */
#include "VRBuilder4D.h"

#include <new>
#include <utility>

VRBuilder4D::VRBuilder4D(Engine3D* engine, std::mutex& engineLock, IVRBuilder4DCallback* listener)
    : engine(engine), engineLock(engineLock), listener(listener)
{
}

VRBuilder4D::~VRBuilder4D()
{
    Clear();
    ClearFrames();
}

void VRBuilder4D::SetPhases(const std::vector<V3VolumeData>& newPhases)
{
    Clear();
    ClearFrames();
    phases = newPhases;
}

void VRBuilder4D::Request(unsigned long request, std::shared_ptr<const BlendDrawer> blends)
{
    {
        std::lock_guard<std::mutex> lock(viewLock);
        // Stored before the request is queued, so the pass for this request takes these blends or
        // newer ones.
        latestBlends = std::move(blends);
    }
    PhaseWorker::Request(request);
}

void VRBuilder4D::ClearFrames()
{
    // dropped outlives the guard, so the frames are freed after resultLock is released.
    std::vector<Frame> dropped;
    std::lock_guard<std::mutex> lock(resultLock);
    dropped.swap(frames);
    ForgetCompletedLocked();
}

void VRBuilder4D::SetFrameSize(int rows, int cols)
{
    // A size below one row or column is ignored, and the previous size stays.
    if (rows < 1 || cols < 1)
        return;
    std::lock_guard<std::mutex> lock(viewLock);
    frameRows = rows;
    frameCols = cols;
}

bool VRBuilder4D::CopyFrame(int index, std::vector<uint32_t>& pixels, KyImageParam& param,
                            unsigned long* request)
{
    std::lock_guard<std::mutex> lock(resultLock);
    // A slot with request 0 holds no frame to give.
    if (index < 0 || static_cast<size_t>(index) >= frames.size() || frames[index].request == 0)
        return false;
    // The pixels are copied under the lock, so the caller's vector stays valid after a later Keep
    // replaces the frame.
    pixels = frames[index].pixels;
    param = frames[index].param;
    if (request)
        *request = frames[index].request;
    return true;
}

bool VRBuilder4D::HasFrame(int index, unsigned long request)
{
    std::lock_guard<std::mutex> lock(resultLock);
    return index >= 0 && static_cast<size_t>(index) < frames.size() && request != 0 &&
           frames[index].request == request;
}

VRBuilder4D::View VRBuilder4D::TakeView()
{
    std::lock_guard<std::mutex> lock(viewLock);
    // The blends are shared. The snapshot keeps them alive for the whole pass even if Request
    // replaces latestBlends.
    return View{frameRows, frameCols, latestBlends};
}

bool VRBuilder4D::MakeFrame(const View& view, unsigned long request, Frame& frame)
{
    try {
        // A 512 by 512 view needs 262144 values. A failed allocation returns false instead of
        // throwing into the worker thread.
        frame.pixels.assign(static_cast<size_t>(view.rows) * view.cols, 0u);
    } catch (const std::bad_alloc&) {
        return false;
    }
    frame.param.rows = view.rows;
    frame.param.cols = view.cols;
    frame.request = request;
    return true;
}

// The phase, and its own blend pictures, are handed to the engine only while it renders,
// so that the engine keeps no pointer into what the view control or a later request may
// free. A phase the engine refuses keeps a blank frame without geometry.
void VRBuilder4D::RenderPhaseLocked(const V3VolumeData& phase, const View& view,
                                    const std::vector<BlendPicture>& pictures, Frame& frame)
{
    std::vector<V3BlendImage> blends;
    for (const BlendPicture& picture : pictures) {
        blends.push_back(picture.blend);
        // The engine reads the pixels of pictures in place, so pictures must stay alive until
        // SetBlendImage is reset. Both callers keep pictures on their own stack.
        blends.back().image.pixels = const_cast<uint32_t*>(picture.pixels.data());
    }
    engine->ClearAttachVolume();
    const int volumeIndex = engine->AttachVolumeData(phase);
    if (volumeIndex == 0)
        return;
    if (view.blends)
        engine->SetBlendImage(blends.data(), int(blends.size()));
    KyImageRGB out{frame.pixels.data(), {}};
    engine->Imaging(view.rows, view.cols, frame.pixels.data(), false, &out, volumeIndex);
    frame.param = out.param;
    if (view.blends)
        engine->SetBlendImage(nullptr, 0);
    engine->ClearAttachVolume();
}

bool VRBuilder4D::DrawBlends(const View& view, const V3VolumeData& phase, std::vector<BlendPicture>& pictures)
{
    try {
        // Without blends, pictures stays empty and the phase is rendered alone.
        if (view.blends)
            pictures = view.blends->Draw(phase);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

// A frame rendered for a newer request on the owner's thread stays: the pass that must
// complete may still render for an older one.
void VRBuilder4D::Keep(int index, Frame& frame)
{
    std::lock_guard<std::mutex> lock(resultLock);
    frames.resize(phases.size());
    // A frame replaces the stored one only if its request is not older. For example, a stored
    // frame for 7 is not replaced by one for 5; the frame for 5 then goes with the caller's frame.
    if (frames[size_t(index)].request <= frame.request)
        std::swap(frames[size_t(index)], frame); // the frame replaced goes once the lock is released
}

bool VRBuilder4D::RenderNow(int index, unsigned long request)
{
    // Only the newest request is rendered here, since an older one could not replace a newer frame
    // anyway.
    if (!engine || !IsLatest(request) || index < 0 || size_t(index) >= phases.size())
        return false;
    // try_to_lock lets the owner's thread return false instead of waiting while a pass holds the
    // engine.
    std::unique_lock<std::mutex> lock(engineLock, std::try_to_lock);
    if (!lock.owns_lock())
        return false;
    const View view = TakeView();
    Frame frame;
    std::vector<BlendPicture> pictures;
    if (!MakeFrame(view, request, frame) || !DrawBlends(view, phases[size_t(index)], pictures))
        return false;
    RenderPhaseLocked(phases[size_t(index)], view, pictures, frame);
    // The engine is released before Keep, so engineLock is never held while resultLock is taken.
    lock.unlock();
    Keep(index, frame);
    return true;
}

void VRBuilder4D::Run(const unsigned long& request)
{
    if (IsClearing() || !engine || Overtaken(request))
        return;
    const View view = TakeView();
    const int count = PhaseCount();
    const int first = FirstPhase();
    for (int done = 0; done < count; ++done) {
        const int phase = (first + done) % count;
        // A phase rendered meanwhile for this request on the owner's thread is not rendered again.
        if (!HasFrame(phase, request)) {
            Frame frame;
            std::vector<BlendPicture> pictures;
            if (!MakeFrame(view, request, frame) || !DrawBlends(view, phases[phase], pictures))
                return; // not enough memory for the frame: the pass ends
            {
                std::lock_guard<std::mutex> lock(engineLock);
                RenderPhaseLocked(phases[phase], view, pictures, frame);
            }
            Keep(phase, frame);
        }
        if (listener)
            listener->OnFrameRendered(count, done + 1);
        if (IsClearing() || Overtaken(request))
            return;
    }
    // Complete is called before OnFramesReady, so the listener sees PublishedRequest already equal
    // to request.
    Complete(request);
    if (listener)
        listener->OnFramesReady();
}
