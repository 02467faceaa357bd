#include "MPRBuilder4D.h"

#include <cstring>

// The three plane lists of a pass, one image per phase; frees the images' buffers.
struct MPRBuilder4D::PlaneImages
{
    std::vector<V3ImageData> axial, sagittal, coronal;

    PlaneImages() = default;
    PlaneImages(const PlaneImages&) = delete;
    PlaneImages& operator=(const PlaneImages&) = delete;
    ~PlaneImages()
    {
        for (std::vector<V3ImageData>* list : {&axial, &sagittal, &coronal})
            for (V3ImageData& image : *list)
                FreeImage(image);
    }

    std::vector<V3ImageData>* ForType(int type)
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
    : task_thread(true), engine(engine), engineLock(engineLock)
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

void MPRBuilder4D::Request(unsigned long request)
{
    latestRequest = request;
    Push(request);
}

void MPRBuilder4D::FreeImages()
{
    std::unique_ptr<PlaneImages> dropped;
    std::lock_guard<std::mutex> lock(resultLock);
    dropped = std::move(published);
    publishedRequest = 0;
}

unsigned long MPRBuilder4D::PublishedRequest()
{
    std::lock_guard<std::mutex> lock(resultLock);
    return publishedRequest;
}

bool MPRBuilder4D::GetPhaseImage(int index, int type, V3ImageData* out)
{
    if (!out)
        return false;
    std::lock_guard<std::mutex> lock(resultLock);
    std::vector<V3ImageData>* list = published ? published->ForType(type) : nullptr;
    if (!list || index < 0 || static_cast<size_t>(index) >= list->size())
        return false;
    const V3ImageData& image = (*list)[index];
    const bool hasPixels = image.pixels && image.count > 0;
    // An image the engine left empty gives an empty copy; only a failed allocation fails.
    if (!ReallocateImage(*out, image.rows, image.cols) && hasPixels)
        return false;
    if (hasPixels && out->count == image.count)
        std::memcpy(out->pixels, image.pixels, static_cast<size_t>(image.count) * sizeof *image.pixels);
    out->param = image.param;
    return true;
}

// Without published images the pass completes whatever comes after it: were it given
// up for every newer request, requests as frequent as passes would leave playback
// with nothing to show.
bool MPRBuilder4D::Overtaken(unsigned long request)
{
    if (request == latestRequest)
        return false;
    std::lock_guard<std::mutex> lock(resultLock);
    return published != nullptr;
}

void MPRBuilder4D::Run(const unsigned long& request)
{
    if (IsClearing() || !engine || Overtaken(request))
        return;
    auto images = std::make_unique<PlaneImages>();
    for (const V3VolumeData& phase : phases) {
        {
            std::lock_guard<std::mutex> lock(engineLock);
            for (V3MPRType type : {V3MPRAxial, V3MPRCoronal, V3MPRSagittal}) {
                std::vector<V3ImageData>& list = *images->ForType(type);
                list.push_back(V3ImageData{});
                engine->Imaging(type, phase, &list.back());
            }
        }
        if (IsClearing() || Overtaken(request))
            return;
    }
    std::lock_guard<std::mutex> lock(resultLock);
    published.swap(images); // the images replaced go once the lock is released
    publishedRequest = request;
}
