/*
 * Resamples the axial, sagittal and coronal planes of each phase on the worker thread and keeps
 * them per phase, tagged with their request. Run goes round the phases from FirstPhase. It calls
 * the engine under the borrowed engineLock, then swaps each result into kept under resultLock.
 * Readers copy out under that same lock. SetPhases and the destructor clear the worker before they
 * drop the images. Run reads phases without a lock, so the phases are replaced only after that
 * clear.
 */
#include "MPRBuilder4D.h"

#include <cstring>

// The three plane images of one phase and the request they were made for; frees the
// images' buffers.
struct MPRBuilder4D::PlaneImages
{
    V3ImageData axial{}, sagittal{}, coronal{};
    unsigned long request = 0;

    PlaneImages() = default;
    // Copying is deleted because the destructor frees the buffers, and two copies would free them
    // twice.
    PlaneImages(const PlaneImages&) = delete;
    PlaneImages& operator=(const PlaneImages&) = delete;
    ~PlaneImages()
    {
        for (V3ImageData* image : {&axial, &sagittal, &coronal})
            FreeImage(*image);
    }

    // Returns null for any other type. GetPhaseImage turns that null into false, and Run only
    // passes the three plane types.
    V3ImageData* ForType(int type)
    {
        switch (type) {
        case V3MPRAxial:
            return &axial;
        case V3MPRSagittal:
            return &sagittal;
        case V3MPRCoronal:
            return &coronal;
        default:
            return nullptr;
        }
    }
};

MPRBuilder4D::MPRBuilder4D(EngineMPR* engine, std::mutex& engineLock)
    : engine(engine), engineLock(engineLock)
{
}

MPRBuilder4D::~MPRBuilder4D()
{
    Clear();
    FreeImages();
}

void MPRBuilder4D::SetPhases(const std::vector<V3VolumeData>& newPhases)
{
    Clear();
    FreeImages();
    phases = newPhases;
}

void MPRBuilder4D::FreeImages()
{
    // dropped is declared before the guard, so it is destroyed after the lock is released. The
    // images are freed outside resultLock.
    std::vector<std::unique_ptr<PlaneImages>> dropped;
    std::lock_guard<std::mutex> lock(resultLock);
    dropped.swap(kept);
    // With no completed pass on record, Overtaken returns false for the next pass, so that pass
    // runs through every phase.
    ForgetCompletedLocked();
}

bool MPRBuilder4D::HasPhase(int index, unsigned long request)
{
    std::lock_guard<std::mutex> lock(resultLock);
    // Request 0 never matches, even against a slot that has images.
    return index >= 0 && static_cast<size_t>(index) < kept.size() && kept[index] && request != 0 &&
           kept[index]->request == request;
}

bool MPRBuilder4D::GetPhaseImage(int index, int type, V3ImageData* out)
{
    if (!out)
        return false;
    std::lock_guard<std::mutex> lock(resultLock);
    PlaneImages* images = index >= 0 && static_cast<size_t>(index) < kept.size() ? kept[index].get() : nullptr;
    const V3ImageData* found = images ? images->ForType(type) : nullptr;
    if (!found)
        return false;
    const V3ImageData& image = *found;
    const bool hasPixels = image.pixels && image.count > 0;
    // An image the engine left empty gives an empty copy; only a failed allocation fails.
    if (!ReallocateImage(*out, image.rows, image.cols) && hasPixels)
        return false;
    // Pixels are copied only when the new buffer has exactly as many values as the source.
    // Otherwise out keeps its size and geometry without the pixels.
    if (hasPixels && out->count == image.count)
        std::memcpy(out->pixels, image.pixels, static_cast<size_t>(image.count) * sizeof *image.pixels);
    out->param = image.param;
    return true;
}

void MPRBuilder4D::Run(const unsigned long& request)
{
    if (IsClearing() || !engine || Overtaken(request))
        return;
    const int count = PhaseCount();
    const int first = FirstPhase();
    for (int done = 0; done < count; ++done) {
        // Goes round from the start phase. For example, count 4 and first 2 give the phases 2, 3,
        // 0, 1.
        const int phase = (first + done) % count;
        auto images = std::make_unique<PlaneImages>();
        images->request = request;
        {
            std::lock_guard<std::mutex> lock(engineLock);
            // All three planes of one phase are resampled under a single hold of engineLock, so
            // the owner's engine use waits at most one phase.
            for (V3MPRType type : {V3MPRAxial, V3MPRCoronal, V3MPRSagittal})
                engine->Imaging(type, phases[phase], images->ForType(type));
        }
        {
            std::lock_guard<std::mutex> lock(resultLock);
            // Resized on every phase because FreeImages may have emptied kept since the pass
            // began.
            kept.resize(phases.size());
            kept[phase].swap(images); // the images replaced go once the lock is released
        }
        // Checked after each phase. Phases already kept stay kept when the pass stops here.
        if (IsClearing() || Overtaken(request))
            return;
    }
    // Reached only once all count phases were resampled, so PublishedRequest names a full pass.
    Complete(request);
}
