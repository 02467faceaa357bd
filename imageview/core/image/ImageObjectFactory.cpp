/*
 * Builds the image objects for a DICOM object and hands them to the caller in a new vector. There
 * is one plain image object per frame when the pixel-data attribute has a value. Otherwise there
 * is one report page object per page when the modality reads "SR". Each object is bound through
 * SetDcmObject, report pages always to frame 0.
 */
#include "ImageObjectFactory.h"

#include "GXImageObjectSR.h"

#include "GXDcmFile.h"
#include "GXDcmUtil.h"
#include "IGXDcmObject.h"
#include "IImageData.h"

#include <GXUtil.h>

#include <gdiplus.h>

namespace {

const unsigned long pixelDataTag = 0x7FE00010;
const unsigned long modalityTag = 0x00080060;

// One image object for each frame the Pixel Data holds, also without Number of Frames.
std::vector<GXImageObject*> FrameObjects(IGXDcmObject* object)
{
    IImageData* data = object->GetImageData();
    // No image data gives zero frames and so an empty vector.
    const int frames = data ? (unsigned short)data->GetFrameCount() : 0;
    std::vector<GXImageObject*> images;
    for (int frame = 0; frame < frames; ++frame) {
        GXImageObject* image = new GXImageObject;
        image->SetDcmObject(object, frame);
        images.push_back(image);
    }
    return images;
}

std::vector<GXImageObject*> ReportPageObjects(IGXDcmObject* object)
{
    std::string text;
    GXDcmFile* file = object->GetDcmFile();
    // Without a file the text stays empty, which makes no pages.
    if (file)
        GXDcmUtil::GetSRContentUTF8(file->GetDataset(), text);
    std::vector<std::wstring> pages = SplitTextIntoPages(text);
    std::vector<GXImageObject*> images;
    for (size_t page = 0; page < pages.size(); ++page) {
        // Each page keeps its position in the split as its index.
        GXImageObject* image = new GXImageObjectSR(std::move(pages[page]), int(page));
        image->SetDcmObject(object, 0);
        images.push_back(image);
    }
    return images;
}

} // namespace

std::vector<GXImageObject*> CreateImageObjects(IGXDcmObject* object)
{
    if (!object)
        return {};
    // Pixel data is tested first, so a report that carries pixel data is shown by frames.
    if (object->AttributeExistsWithValue(pixelDataTag))
        return FrameObjects(object);
    std::string modality;
    if (object->GetAttributeValue(modalityTag, modality) && modality == "SR")
        return ReportPageObjects(object);
    return {};
}

std::vector<std::wstring> SplitTextIntoPages(const std::string& text)
{
    return GXDcmUtil::SplitSRTextIntoPages(GXUtil::UTF82WStr(text.c_str()));
}
