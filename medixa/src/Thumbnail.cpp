/*
 * Renders the first frame of a DICOM file as a thumbnail bitmap. The file is loaded, its first
 * frame is decoded and then resampled to fit the target box. Grey frames go through
 * SetBitmapData8Bits using the dataset's first window. Colour frames have their RGB bytes copied
 * directly. The result is centred on opaque black in a 32-bit DIB section.
 */
#include "GXDcmUtil.h"

#include "GXDcmDataset.h"
#include "GXDcmFile.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// The first window of the dataset, or none (width 0) for the image's own range.
void FirstWindow(const GXDcmDataset& dataset, double& centre, double& width)
{
    // Width 0 tells SetBitmapData8Bits to stretch the image's rescaled range instead of applying a
    // window.
    centre = width = 0;
    double c, w;
    // Reads Window Center (0028,1050) and Window Width (0028,1051), taking only the first value of
    // each. A window whose width is not positive is ignored.
    if (dataset.GetFloat64(0x00281050, c) && dataset.GetFloat64(0x00281051, w) && w > 0) {
        centre = c;
        width = w;
    }
}

} // namespace

// The first frame of a file fitted into width x height (aspect kept, centred on black),
// as a 32-bit top-down DIB section.
HBITMAP GXDcmUtil::CreateBitmap(const char* path, int width, int height)
{
    // Both sides must be between 1 and 4096.
    if (!path || width < 1 || height < 1 || width > 4096 || height > 4096)
        return nullptr;
    GXDcmFile file;
    DcmImageInputData full, fitted;
    if (!file.LoadFile(path, false) || !GetImageInputData(file.GetDataset(), &full, 0))
        return nullptr;
    // Example: a 512x256 image in a 128x128 box gives scale min(0.25, 0.5) = 0.25, so a fitted
    // size of 128x64 with left 0 and top 32.
    const double scale = std::min(double(width) / full.columns, double(height) / full.rows);
    const int fittedWidth = std::max(1, int(std::lround(full.columns * scale)));
    const int fittedHeight = std::max(1, int(std::lround(full.rows * scale)));
    // The full-size frame is released before the result is checked, because it is not needed on
    // either path.
    const bool resampled = ZoomImagePixelData(&full, &fitted, fittedWidth, fittedHeight);
    full.Release();
    if (!resampled)
        return nullptr;

    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!bitmap || !bits) {
        fitted.Release();
        return nullptr;
    }
    uint32_t* target = static_cast<uint32_t*>(bits);
    // Fills the whole box with opaque black so the margins around the fitted image stay black.
    std::fill(target, target + size_t(width) * height, 0xFF000000u);
    const int left = (width - fittedWidth) / 2;
    const int top = (height - fittedHeight) / 2;

    std::vector<uint8_t> indexes;
    if (DcmIsGreyKind(fitted.kind)) {
        double centre, windowWidth;
        FirstWindow(*file.GetDataset(), centre, windowWidth);
        // SetBitmapData8Bits writes rows at a stride rounded up to 4 bytes, for example 130
        // columns to 132, so the buffer and the reads use that stride.
        const size_t stride = (size_t(fittedWidth) + 3) & ~size_t(3);
        indexes.resize(stride * fittedHeight);
        SetBitmapData8Bits(indexes.data(), &fitted, centre, windowWidth, false, false);
        for (int y = 0; y < fittedHeight; ++y) {
            for (int x = 0; x < fittedWidth; ++x) {
                const uint32_t g = indexes[y * stride + x];
                target[size_t(top + y) * width + left + x] = 0xFF000000u | g << 16 | g << 8 | g;
            }
        }
    } else {
        // RGB pixels take 3 bytes starting at red; the other colour kind takes 4 bytes, so its
        // first (alpha) byte is skipped.
        const size_t bytes = fitted.kind == DcmImageRGB ? 3 : 4;
        const size_t red = bytes == 3 ? 0 : 1;
        for (int y = 0; y < fittedHeight; ++y) {
            for (int x = 0; x < fittedWidth; ++x) {
                const uint8_t* p = fitted.buffer + (size_t(y) * fittedWidth + x) * bytes + red;
                target[size_t(top + y) * width + left + x] = 0xFF000000u | uint32_t(p[0]) << 16 | p[1] << 8 | p[2];
            }
        }
    }
    fitted.Release();
    return bitmap;
}
