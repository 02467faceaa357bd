#include "VRBuilder4D.h"

#include <new>

VRBuilder4D::VRBuilder4D(Engine3D* engine, std::mutex& engineLock, IVRBuilder4DCallback* listener)
    : task_thread(true), engine(engine), engineLock(engineLock), listener(listener)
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

void VRBuilder4D::Request(unsigned long request, std::shared_ptr<const PhaseBlends> blends)
{
    {
        std::lock_guard<std::mutex> lock(viewLock);
        latestBlends = std::move(blends);
    }
    latestRequest = request;
    Push(request);
}

void VRBuilder4D::ClearFrames()
{
    std::vector<Frame> dropped;
    std::lock_guard<std::mutex> lock(resultLock);
    dropped.swap(published);
    publishedRequest = 0;
}

unsigned long VRBuilder4D::PublishedRequest()
{
    std::lock_guard<std::mutex> lock(resultLock);
    return publishedRequest;
}

void VRBuilder4D::SetFrameSize(int rows, int cols)
{
    if (rows < 1 || cols < 1)
        return;
    std::lock_guard<std::mutex> lock(viewLock);
    frameRows = rows;
    frameCols = cols;
}

bool VRBuilder4D::CopyFrame(int index, std::vector<uint32_t>& pixels, KyImageParam& param)
{
    std::lock_guard<std::mutex> lock(resultLock);
    if (index < 0 || static_cast<size_t>(index) >= published.size())
        return false;
    pixels = published[index].pixels;
    param = published[index].param;
    return true;
}

// The phase, and its own blend pictures, are handed to the engine only while it renders,
// so that the engine keeps no pointer into what the view control or a later request may
// free. A phase the engine refuses keeps a blank frame without geometry.
void VRBuilder4D::RenderPhase(const V3VolumeData& phase, const std::vector<BlendPicture>* blends, int rows,
                              int cols, Frame& frame)
{
    std::vector<V3BlendImage> pictures;
    if (blends)
        for (const BlendPicture& picture : *blends) {
            pictures.push_back(picture.blend);
            pictures.back().image.pixels = const_cast<uint32_t*>(picture.pixels.data());
        }
    std::lock_guard<std::mutex> lock(engineLock);
    engine->ClearAttachVolume();
    const int volumeIndex = engine->AttachVolumeData(phase);
    if (volumeIndex == 0)
        return;
    if (blends)
        engine->SetBlendImage(pictures.data(), int(pictures.size()));
    KyImageRGB out{frame.pixels.data(), {}};
    engine->Imaging(rows, cols, frame.pixels.data(), false, &out, volumeIndex);
    frame.param = out.param;
    if (blends)
        engine->SetBlendImage(nullptr, 0);
    engine->ClearAttachVolume();
}

// Without published frames the pass completes whatever comes after it: were it given
// up for every newer request, requests as frequent as passes would leave playback
// with nothing to show.
bool VRBuilder4D::Overtaken(unsigned long request)
{
    if (request == latestRequest)
        return false;
    std::lock_guard<std::mutex> lock(resultLock);
    return !published.empty();
}

void VRBuilder4D::Run(const unsigned long& request)
{
    if (IsClearing() || !engine || Overtaken(request))
        return;
    int rows, cols;
    std::shared_ptr<const PhaseBlends> blends;
    {
        std::lock_guard<std::mutex> lock(viewLock);
        rows = frameRows;
        cols = frameCols;
        blends = latestBlends;
    }
    const int count = static_cast<int>(phases.size());
    std::vector<Frame> frames;
    try {
        frames.resize(phases.size());
        for (Frame& frame : frames) {
            frame.pixels.assign(static_cast<size_t>(rows) * cols, 0u);
            frame.param.rows = rows;
            frame.param.cols = cols;
        }
    } catch (const std::bad_alloc&) {
        return; // not enough memory for the frames: nothing is published
    }
    for (int done = 0; done < count; ++done) {
        const bool ownBlends = blends && size_t(done) < blends->size();
        RenderPhase(phases[done], ownBlends ? &(*blends)[size_t(done)] : nullptr, rows, cols, frames[done]);
        if (listener)
            listener->OnFrameRendered(count, done + 1);
        if (IsClearing() || Overtaken(request))
            return;
    }
    {
        std::lock_guard<std::mutex> lock(resultLock);
        published.swap(frames);
        publishedRequest = request;
    }
    if (listener)
        listener->OnFramesReady();
}
