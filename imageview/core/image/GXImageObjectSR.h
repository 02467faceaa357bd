#pragma once

#include "GXImageObject.h"

#include <string>

// One page of a structured report, shown as the DICOM library renders that page.
class GXImageObjectSR : public GXImageObject
{
  public:
    GXImageObjectSR(std::wstring pageText, int pageIndex);

    const std::wstring& GetPageText() const { return m_pageText; }
    int GetPageIndex() const { return m_pageIndex; }

    // Upright, unzoomed, window 127 / 255 (black text on white); the palette stays.
    void ResetImagePresentationState() override;
    // The rendering of this page; null while it cannot be made (it is tried again).
    DcmImageInputData* GetOriginalImagePixelData() override;

  private:
    std::wstring m_pageText;
    int m_pageIndex;
};
