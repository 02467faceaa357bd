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

void VRBuilder4D::Request(unsigned long request)
{
    std::vector<Frame> dropped;
    {
        std::lock_guard<std::mutex> lock(resultLock);
        latestRequest = request;
        dropped.swap(published);
    }
    Push(request);
}

void VRBuilder4D::ClearFrames()
{
    std::vector<Frame> dropped;
    std::lock_guard<std::mutex> lock(resultLock);
    dropped.swap(published);
}

void VRBuilder4D::SetFrameSize(int rows, int cols)
{
    if (rows < 1 || cols < 1)
        return;
    std::lock_guard<std::mutex> lock(sizeLock);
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

// The phase is attached only while it renders, so that the engine keeps no pointer
// into a phase that the view control may release later. A phase the engine refuses
// keeps a blank frame without geometry.
void VRBuilder4D::RenderPhase(const V3VolumeData& phase, int rows, int cols, Frame& frame)
{
    std::lock_guard<std::mutex> lock(engineLock);
    engine->ClearAttachVolume();
    const int volumeIndex = engine->AttachVolumeData(phase);
    if (volumeIndex == 0)
        return;
    KyImageRGB out{frame.pixels.data(), {}};
    engine->Imaging(rows, cols, frame.pixels.data(), false, &out, volumeIndex);
    frame.param = out.param;
    engine->ClearAttachVolume();
}

void VRBuilder4D::Run(const unsigned long& request)
{
    ClearFrames();
    if (IsClearing() || !engine || request != latestRequest)
        return;
    int rows, cols;
    {
        std::lock_guard<std::mutex> lock(sizeLock);
        rows = frameRows;
        cols = frameCols;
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
        RenderPhase(phases[done], rows, cols, frames[done]);
        if (listener)
            listener->OnFrameRendered(count, done + 1);
        if (IsClearing() || request != latestRequest)
            return;
    }
    {
        // A newer request has dropped what was published before it; nothing of this
        // pass may come after.
        std::lock_guard<std::mutex> lock(resultLock);
        if (request != latestRequest)
            return;
        published.swap(frames);
    }
    if (listener)
        listener->OnFramesReady();
}
