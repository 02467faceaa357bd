#include "ImageObjectFactory.h"

#include "GXImageObjectSR.h"

#include "GXDcmFile.h"
#include "GXDcmUtil.h"
#include "IGXDcmObject.h"

#include <GXUtil.h>

#include <gdiplus.h>

#include <algorithm>

namespace {

const unsigned long pixelDataTag = 0x7FE00010;
const unsigned long numberOfFramesTag = 0x00280008;
const unsigned long modalityTag = 0x00080060;

// Frame indexes of the data model are 16-bit; a larger Number of Frames is a broken file.
const int maximumFrames = 65535;

const float pageWidth = 728;
const float pageHeight = 964;
const wchar_t* const pageFont = L"Times New Roman";
const float pageFontPixels = 24;

std::vector<GXImageObject*> FrameObjects(IGXDcmObject* object)
{
    int frames = 1;
    object->GetAttributeValue(numberOfFramesTag, frames, 0);
    std::vector<GXImageObject*> images;
    for (int frame = 0; frame < std::min(frames, maximumFrames); ++frame) {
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
    if (file)
        GXDcmUtil::GetSRContentUTF8(file->GetDataset(), text);
    std::vector<std::wstring> pages = SplitTextIntoPages(text);
    std::vector<GXImageObject*> images;
    for (size_t page = 0; page < pages.size(); ++page) {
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
    if (object->AttributeExistsWithValue(pixelDataTag))
        return FrameObjects(object);
    std::string modality;
    if (object->GetAttributeValue(modalityTag, modality) && modality == "SR")
        return ReportPageObjects(object);
    return {};
}

std::vector<std::wstring> SplitTextIntoPages(const std::string& text)
{
    const std::wstring wide = GXUtil::UTF82WStr(text.c_str());
    std::vector<std::wstring> pages;
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    ReleaseDC(nullptr, screen);
    {
        Gdiplus::Graphics graphics(memory);
        const Gdiplus::FontFamily family(pageFont);
        const Gdiplus::Font font(&family, pageFontPixels, Gdiplus::FontStyleRegular, Gdiplus::UnitPixel);
        // Only whole lines count, as in the rendering, so that no line is cut between pages.
        const Gdiplus::StringFormat format(Gdiplus::StringFormatFlagsLineLimit);
        const Gdiplus::RectF box(0, 0, pageWidth, pageHeight);
        size_t start = 0;
        while (wide.find_first_not_of(L" \r\n", start) != std::wstring::npos) {
            const size_t rest = wide.size() - start;
            Gdiplus::RectF bounds;
            INT fitted = 0, lines = 0;
            graphics.MeasureString(wide.c_str() + start, INT(rest), &font, box, &format, &bounds, &fitted,
                                   &lines);
            // When nothing fits, the rest is the last page.
            const size_t length = fitted > 0 ? std::min(size_t(fitted), rest) : rest;
            pages.push_back(wide.substr(start, length));
            start += length;
        }
    }
    DeleteDC(memory);
    return pages;
}
