#pragma once

#include <GXString.h>

#include <cstdint>

// One overlay plane: a byte per pixel (non-zero marks a set pixel), rows of columns bytes,
// placed on the image with its first pixel at (originRow, originColumn), counted from 1,
// and painted in one colour.
struct GXOverlay
{
    int32_t dataSize = 0;
    uint8_t* data = nullptr;
    // When set, deleting the plane frees data with the C run-time free().
    int32_t ownsData = 1;
    int32_t rows = 0;
    int32_t columns = 0;
    int32_t originColumn = 0;
    int32_t originRow = 0;
    GXString text;
    GXString title;
    uint32_t colour = 0;  // ARGB of set pixels
};

// The overlay planes of one image, in the order they were added. Index operations ignore
// indexes out of range.
class IGXOverlayMgr
{
public:
    // A new empty plane at the end, kept by the manager; the caller fills it.
    virtual GXOverlay* AddOverlay() = 0;
    virtual GXOverlay* GetOverlayAt(int index) = 0;
    // The first plane with that title.
    virtual GXOverlay* GetOverlayByTitle(char* title) = 0;
    virtual void DeleteAt(int index) = 0;
    virtual void ClearAll() = 0;
    virtual int GetCount() = 0;

protected:
    ~IGXOverlayMgr() = default;
};
