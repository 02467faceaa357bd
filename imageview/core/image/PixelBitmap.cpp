/*
 * Turns a DICOM pixel record into a new GDI+ bitmap that the caller owns. CreatePixelBitmap
 * rejects empty records, sends colour kinds to ColourBitmap to reorder channel bytes, and sends
 * every other kind to IndexedBitmap. IndexedBitmap has GXDcmUtil::SetBitmapData8Bits window the
 * values into 8-bit indexes and attaches a 256-entry palette. Both paths create the bitmap with
 * NewBitmap and fill it row by row in WriteRows under one LockBits/UnlockBits pair. A bitmap is
 * released to the caller only after every step succeeds, so on any failure the unique_ptr frees
 * the partial bitmap and the result is null.
 */
#include "PixelBitmap.h"

#include "GXDcmUtil.h"

#include <gdiplus.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <new>

namespace {

using BitmapPtr = std::unique_ptr<Gdiplus::Bitmap>;

// Writes every row of the bitmap through write(row index, destination row).
template <typename WriteRow>
bool WriteRows(Gdiplus::Bitmap& bitmap, Gdiplus::PixelFormat format, int columns, int rows, WriteRow&& write)
{
    Gdiplus::BitmapData locked;
    const Gdiplus::Rect all(0, 0, columns, rows);
    // Each row is addressed through the locked Stride, not columns times pixel size, because GDI+
    // may pad its rows.
    if (bitmap.LockBits(&all, Gdiplus::ImageLockModeWrite, format, &locked) != Gdiplus::Ok)
        return false;
    for (int y = 0; y < rows; ++y)
        write(y, static_cast<uint8_t*>(locked.Scan0) + ptrdiff_t(y) * locked.Stride);
    // A failed unlock counts as a failed write, so the caller drops the bitmap.
    return bitmap.UnlockBits(&locked) == Gdiplus::Ok;
}

BitmapPtr NewBitmap(int columns, int rows, Gdiplus::PixelFormat format)
{
    // GDI+ objects allocate through GDI+ and give null when out of memory.
    BitmapPtr bitmap(new Gdiplus::Bitmap(columns, rows, format));
    if (!bitmap || bitmap->GetLastStatus() != Gdiplus::Ok)
        return nullptr;
    return bitmap;
}

// RGB bytes R, G, B and ARGB bytes A, R, G, B become GDI+'s B, G, R (, A).
Gdiplus::Bitmap* ColourBitmap(const DcmImageInputData& data)
{
    const bool argb = data.kind == DcmImageARGB;
    const size_t bytes = argb ? 4 : 3;
    const int columns = data.columns, rows = data.rows;
    // The size is checked in 64 bits so that columns x rows x bytes cannot wrap. A 3 x 2 RGB image
    // needs 18 bytes, and a 17-byte record gives null before any bitmap is made.
    if (uint64_t(data.byteCount) < uint64_t(columns) * uint64_t(rows) * bytes)
        return nullptr;
    const Gdiplus::PixelFormat format = argb ? PixelFormat32bppARGB : PixelFormat24bppRGB;
    BitmapPtr bitmap = NewBitmap(columns, rows, format);
    if (!bitmap)
        return nullptr;
    const bool written = WriteRows(*bitmap, format, columns, rows, [&](int y, uint8_t* out) {
        // Input rows are packed with no padding, so row y starts at y x columns x bytes.
        const uint8_t* in = data.buffer + size_t(y) * columns * bytes;
        for (int x = 0; x < columns; ++x, in += bytes) {
            if (argb) {
                out[0] = in[3];
                out[1] = in[2];
                out[2] = in[1];
                out[3] = in[0];
                out += 4;
            } else {
                out[0] = in[2];
                out[1] = in[1];
                out[2] = in[0];
                out += 3;
            }
        }
    });
    return written ? bitmap.release() : nullptr;
}

bool SetPalette(Gdiplus::Bitmap& bitmap, const std::vector<ColorData>* palette)
{
    // ColorPalette declares only one entry inline, so 255 more ARGB slots make room for all 256.
    const size_t size = sizeof(Gdiplus::ColorPalette) + 255 * sizeof(Gdiplus::ARGB);
    std::unique_ptr<uint8_t[]> storage(new (std::nothrow) uint8_t[size]);
    if (!storage)
        return false;
    Gdiplus::ColorPalette* table = reinterpret_cast<Gdiplus::ColorPalette*>(storage.get());
    table->Flags = 0;
    table->Count = 256;
    // A palette that does not have exactly 256 colours falls back to the grey ramp, where index i
    // becomes (i, i, i) at full alpha.
    const bool coloured = IsFullPalette(palette);
    for (int i = 0; i < 256; ++i) {
        const ColorData colour = coloured ? (*palette)[i] : ColorData{uint8_t(i), uint8_t(i), uint8_t(i)};
        table->Entries[i] = Gdiplus::Color::MakeARGB(255, colour.red, colour.green, colour.blue);
    }
    return bitmap.SetPalette(table) == Gdiplus::Ok;
}

Gdiplus::Bitmap* IndexedBitmap(const DcmImageInputData& data, const GreyLook& look)
{
    const int columns = data.columns, rows = data.rows;
    // The index buffer is allocated and read with rows padded to a multiple of 4 bytes, so 5
    // columns give a stride of 8.
    const size_t stride = (size_t(columns) + 3) & ~size_t(3);
    std::unique_ptr<uint8_t[]> indexes(new (std::nothrow) uint8_t[stride * rows]);
    if (!indexes ||
        !GXDcmUtil::SetBitmapData8Bits(indexes.get(), &data, look.centre, look.width, look.inverse, false))
        return nullptr;
    BitmapPtr bitmap = NewBitmap(columns, rows, PixelFormat8bppIndexed);
    // If the palette cannot be set, the bitmap is freed here and no pixels are written.
    if (!bitmap || !SetPalette(*bitmap, look.palette))
        return nullptr;
    const bool written = WriteRows(*bitmap, PixelFormat8bppIndexed, columns, rows, [&](int y, uint8_t* out) {
        // Only columns bytes are copied per row, which leaves out the 4-byte padding of the
        // source.
        std::memcpy(out, indexes.get() + size_t(y) * stride, size_t(columns));
    });
    return written ? bitmap.release() : nullptr;
}

} // namespace

Gdiplus::Bitmap* CreatePixelBitmap(const DcmImageInputData& data, const GreyLook& look)
{
    // Zero rows or columns, a null buffer or an empty kind give null before anything is allocated.
    if (data.kind == DcmImageEmpty || !data.buffer || data.rows == 0 || data.columns == 0)
        return nullptr;
    if (DcmIsColourKind(data.kind))
        return ColourBitmap(data);
    return IndexedBitmap(data, look);
}
