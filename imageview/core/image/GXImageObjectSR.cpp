#include "GXImageObjectSR.h"

#include "ImageObjectRecord.h"

#include "GXDcmFile.h"
#include "GXDcmUtil.h"
#include "IGXDcmObject.h"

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
    IGXDcmObject* object = GetDcmObject();
    GXDcmFile* file = object ? object->GetDcmFile() : nullptr;
    if (GetKeptImagePixelData() || !file)
        return GetKeptImagePixelData();
    PixelRecordPtr page(new DcmImageInputData);
    page->ownsBuffer = 1;
    if (!GXDcmUtil::GetImagePixelDataOfSR(file->GetDataset(), page.get(), m_pageIndex))
        return nullptr;
    KeepImagePixelData(page.release());
    return GetKeptImagePixelData();
}
