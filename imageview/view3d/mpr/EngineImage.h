#pragma once

#include <V3ImageBuffer.h>

// An engine image record whose buffer is freed when it goes out of scope.
struct EngineImage
{
    V3ImageData image{};

    EngineImage() = default;
    ~EngineImage() { FreeImage(image); }
    EngineImage(const EngineImage&) = delete;
    EngineImage& operator=(const EngineImage&) = delete;
};

// An image with pixels that fit a DICOM image (rows and columns 1 to 65535).
inline bool IsStorableImage(const V3ImageData& image)
{
    return image.pixels && image.rows >= 1 && image.cols >= 1 && image.rows <= 0xFFFF &&
           image.cols <= 0xFFFF && image.count >= image.rows * image.cols;
}
