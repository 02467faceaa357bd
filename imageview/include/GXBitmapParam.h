#pragma once

#include "ImagoraApi.h"

#include <windows.h>

// A device-independent bitmap: its header (with colour table) and its bits, both allocated
// with malloc and freed by the record. Moving hands both over; a record is never copied, so
// that no two records free the same buffers.
struct IMAGORA_API GXBitmapParam
{
    BITMAPINFO* info = nullptr;
    void* bits = nullptr;

    GXBitmapParam() = default;
    ~GXBitmapParam();
    GXBitmapParam(const GXBitmapParam&) = delete;
    GXBitmapParam& operator=(const GXBitmapParam&) = delete;
    GXBitmapParam(GXBitmapParam&& other) noexcept;
    GXBitmapParam& operator=(GXBitmapParam&& other) noexcept;

    // Frees both buffers and leaves the record empty.
    void Release();
};
