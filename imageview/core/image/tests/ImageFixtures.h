#pragma once

#include "GXDcmObject.h"
#include "GXImageObject.h"
#include "core/image/MemoryCanvas.h"

#include "DcmImageInputData.h"
#include "TestFiles.h"

#include <windows.h>

#include <gdiplus.h>

#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

// Every event an image object raises, in order.
struct EventLog : IGXImageObjectCallback
{
    std::vector<std::pair<unsigned int, long>> events;
    void OnImageObjectUpdated(GXImageObject*, unsigned int event, long param) override
    {
        events.emplace_back(event, param);
    }
};

// An image object bound to a DICOM object made in code, with pixels written into its pixel
// record as an image from the volume engine gets them: no file is read.
template <typename Image = GXImageObject> struct Synthetic
{
    GXDcmObject object;
    Image image;

    // Spacing between rows, then between columns; identity orientation at the origin.
    Synthetic(int rows, int columns, int kind, const std::vector<uint8_t>& bytes, double rowSpacing = 1.0,
              double columnSpacing = 1.0)
    {
        object.SetRows(rows);
        object.SetColumns(columns);
        double spacing[2] = {rowSpacing, columnSpacing};
        double orientation[6] = {1, 0, 0, 0, 1, 0};
        double position[3] = {0, 0, 0};
        object.SetPixelSpacing(spacing);
        object.SetImageOrientationPatient(orientation);
        object.SetImagePositionPatient(position);
        image.SetDcmObject(&object, 0);
        DcmImageInputData* data = image.GetOriginalImagePixelData();
        data->Release();
        data->kind = kind;
        data->rows = uint16_t(rows);
        data->columns = uint16_t(columns);
        data->byteCount = uint32_t(bytes.size());
        data->buffer = new unsigned char[bytes.size()];
        std::memcpy(data->buffer, bytes.data(), bytes.size());
        data->ownsBuffer = 1;
        image.UpdateImage();
    }
};
using SyntheticImage = Synthetic<>;

// Signed 16-bit values as the bytes of a pixel record.
inline std::vector<uint8_t> Bytes16(const std::vector<int16_t>& values)
{
    std::vector<uint8_t> bytes(values.size() * 2);
    std::memcpy(bytes.data(), values.data(), bytes.size());
    return bytes;
}

// Wine's GDI+ rasterises differently from Windows in details that tests must allow for.
inline bool RunningUnderWine()
{
    const HMODULE ntdll = GetModuleHandleA("ntdll.dll");
    return ntdll && GetProcAddress(ntdll, "wine_get_version");
}

// Bytes blue, green, red of pixel (x, y) of a canvas width pixels wide.
inline const uint8_t* PixelAt(const MemoryCanvas& canvas, int width, int x, int y)
{
    return canvas.Pixels() + (size_t(y) * width + x) * 4;
}
