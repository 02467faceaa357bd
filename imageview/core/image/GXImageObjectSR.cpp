#include "GXImageObjectSR.h"

#include "ImageObjectRecord.h"

#include "GXDcmUtil.h"

#include <utility>

GXImageObjectSR::GXImageObjectSR(std::wstring pageText, int pageIndex)
    : m_pageText(std::move(pageText)), m_pageIndex(pageIndex)
{
}

void GXImageObjectSR::ResetImagePresentationState()
{
    GXImagePresentationState& state = EditImagePresentationState();
    GXImagePresentationState reset;
    reset.windowCentre = 127;
    reset.windowWidth = 255;
    reset.paletteName = state.paletteName;
    state = reset;
    ActiveUpdateBitmapFlag(true, false);
    TriggerImageObjectDataUpdateEvent();
}

DcmImageInputData* GXImageObjectSR::GetOriginalImagePixelData()
{
    if (GetKeptImagePixelData() || !GetDcmObject())
        return GetKeptImagePixelData();
    // The page's own text, cut when the report was paged: paging the whole report again for
    // every page shown would take time in the square of its length.
    PixelRecordPtr page(new DcmImageInputData);
    page->ownsBuffer = 1;
    if (!GXDcmUtil::RenderSRPage(m_pageText, page.get()))
        return nullptr;
    KeepImagePixelData(page.release());
    return GetKeptImagePixelData();
}
