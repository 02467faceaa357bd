/*
 * Owns a 32-bit top-down DIB section and a memory DC with it selected, releasing both on
 * destruction. Callers draw through Dc() and read the result through Pixels(). Copying is
 * disabled, since both copies would free the same handles.
 */
#pragma once

#include <windows.h>

#include <cstdint>

// A 32-bit top-down bitmap selected into a memory device context.
class MemoryCanvas
{
  public:
    MemoryCanvas(int width, int height)
    {
        BITMAPINFO info = {};
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biWidth = width;
        // Negative height makes rows run top-down, and 32 bits per pixel needs no row padding.
        info.bmiHeader.biHeight = -height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        m_bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &m_bits, nullptr, 0);
        // Without a bitmap no DC is made, so a null Dc() signals any failure.
        m_dc = m_bitmap ? CreateCompatibleDC(nullptr) : nullptr;
        if (m_dc)
            m_old = SelectObject(m_dc, m_bitmap);
    }
    ~MemoryCanvas()
    {
        if (m_dc) {
            // The previous bitmap is selected back first, because a bitmap still selected into a
            // DC cannot be deleted.
            SelectObject(m_dc, m_old);
            DeleteDC(m_dc);
        }
        if (m_bitmap)
            DeleteObject(m_bitmap);
    }
    MemoryCanvas(const MemoryCanvas&) = delete;
    MemoryCanvas& operator=(const MemoryCanvas&) = delete;

    HDC Dc() const { return m_dc; }
    // Bytes B, G, R, unused per pixel, rows top-down without padding.
    const uint8_t* Pixels() const
    {
        // GDI may batch drawing, so flushing makes earlier calls reach the bits before they are
        // read.
        GdiFlush();
        return static_cast<const uint8_t*>(m_bits);
    }

  private:
    HBITMAP m_bitmap = nullptr;
    void* m_bits = nullptr;
    HDC m_dc = nullptr;
    HGDIOBJ m_old = nullptr;
};
