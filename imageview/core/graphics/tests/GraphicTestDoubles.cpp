/*
 * Provides the test doubles: an image whose pixels live in a vector and are lent out as a signed
 * 16-bit frame, a window that maps image points linearly and inverts that mapping exactly, and a
 * helper that turns a brace list into a point array.
 */
#include "GraphicTestDoubles.h"

// Columns and rows are narrowed to unsigned short, the pixels start at zero, and the spacing is
// kept as {between rows, between columns}.
FakeImage::FakeImage(int columns, int rows, double betweenRows, double betweenColumns)
    : pixels(size_t(columns) * size_t(rows), 0), spacing{betweenRows, betweenColumns},
      m_columns((unsigned short)columns), m_rows((unsigned short)rows)
{
}

void FakeImage::FillRamp()
{
    for (int y = 0; y < m_rows; ++y)
        for (int x = 0; x < m_columns; ++x)
            pixels[size_t(y) * m_columns + size_t(x)] = short(x + 100 * y);
}

DcmImageInputData* FakeImage::GetOriginalImagePixelData()
{
    if (pixels.empty())
        return nullptr;
    m_frame.kind = DcmImageSigned16;
    // The frame borrows the vector's storage, so it is valid only while the pixels are neither
    // resized nor freed.
    m_frame.buffer = reinterpret_cast<unsigned char*>(pixels.data());
    m_frame.byteCount = uint32_t(pixels.size() * sizeof(short));
    m_frame.columns = m_columns;
    m_frame.rows = m_rows;
    return &m_frame;
}

bool FakeWindow::ImageToScreenCoords(const GXPointF& image, GXPointF& window)
{
    window = ToWindow(image);
    return true;
}

bool FakeWindow::ScreenToImageCoords(const GXPointF& window, GXPointF& image)
{
    // This inverts ToWindow: with scale 2 and offset (10, 20), window (30, 40) gives image (10,
    // 10).
    image = GXPointF{(window.x - offsetX) / scale, (window.y - offsetY) / scale};
    return true;
}

GXPointF FakeWindow::ToWindow(GXPointF image) const
{
    return GXPointF{image.x * scale + offsetX, image.y * scale + offsetY};
}

GXArray<GXPointF> PointList(std::initializer_list<GXPointF> points)
{
    GXArray<GXPointF> list;
    for (const GXPointF& point : points)
        list.Add(point);
    return list;
}
