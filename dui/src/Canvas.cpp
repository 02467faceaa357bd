/*
 * Wraps a device context with a GDI+ Graphics and keeps a stack of clip rectangles. Each push
 * intersects with the current top and is applied to both GDI+ and GDI, so fills, pictures and text
 * are clipped alike. Image resolves the source and destination rectangles from an ImageSpec and
 * draws either once or as nine parts through DrawPart. DrawPart copies 1:1 with nearest neighbour
 * and scales with bilinear filtering and mirrored edges. Text flushes GDI+ before drawing with GDI
 * and flushes GDI after.
 */
#include "Canvas.h"

#include <algorithm>
#include <memory>

namespace dui {
namespace {

Gdiplus::Rect ToGdiplus(const RECT& rc)
{
    return Gdiplus::Rect(rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top);
}

// A zero or negative width or height counts as empty.
bool IsEmptyRect(const RECT& rc) { return rc.right <= rc.left || rc.bottom <= rc.top; }

} // namespace

Canvas::Canvas(HDC dc, const RECT& clip) : dc_(dc), graphics_(dc)
{
    graphics_.SetPixelOffsetMode(Gdiplus::PixelOffsetModeHalf);
    graphics_.SetInterpolationMode(Gdiplus::InterpolationModeHighQualityBilinear);
    // Scaled parts sample mirrored pixels at their edges instead of transparency.
    edgeClamp_.SetWrapMode(Gdiplus::WrapModeTileFlipXY);
    SetBkMode(dc_, TRANSPARENT);
    // The constructor's clip is the bottom of the stack. PopClip never removes it, so extra pops
    // leave this clip in place.
    clips_.push_back(clip);
    ApplyClip();
}

bool Canvas::PushClip(const RECT& rc)
{
    RECT clip;
    // Disjoint rectangles give an empty clip. It is still pushed, so every PushClip pairs with one
    // PopClip.
    if (!IntersectRect(&clip, &clips_.back(), &rc))
        clip = RECT{};
    clips_.push_back(clip);
    ApplyClip();
    return !IsEmptyRect(clip);
}

void Canvas::PopClip()
{
    if (clips_.size() > 1) {
        clips_.pop_back();
        ApplyClip();
    }
}

void Canvas::ApplyClip()
{
    const RECT& clip = clips_.back();
    graphics_.SetClip(ToGdiplus(clip));
    // SelectClipRgn copies the region into the DC, so the temporary region can be deleted at once.
    HRGN region = CreateRectRgnIndirect(&clip);
    SelectClipRgn(dc_, region);
    DeleteObject(region);
}

void Canvas::Fill(const RECT& rc, Color color)
{
    // The top byte is alpha, and 0 skips drawing entirely.
    if ((color >> 24) == 0 || IsEmptyRect(rc))
        return;
    Gdiplus::SolidBrush brush{Gdiplus::Color(color)};
    graphics_.FillRectangle(&brush, ToGdiplus(rc));
}

// The top and bottom strips span the full width, and the side strips fill only between them, so
// corners are drawn once. For rc 0,0,100,50 and widths of 2 the left strip is x 0..2, y 2..48.
// This matters for translucent colours.
void Canvas::Border(const RECT& rc, const RECT& widths, Color color)
{
    Fill(RECT{rc.left, rc.top, rc.right, rc.top + widths.top}, color);
    Fill(RECT{rc.left, rc.bottom - widths.bottom, rc.right, rc.bottom}, color);
    Fill(RECT{rc.left, rc.top + widths.top, rc.left + widths.left, rc.bottom - widths.bottom}, color);
    Fill(RECT{rc.right - widths.right, rc.top + widths.top, rc.right, rc.bottom - widths.bottom}, color);
}

void Canvas::DrawPart(Gdiplus::Bitmap& bitmap, const RECT& dest, const RECT& source)
{
    if (IsEmptyRect(dest) || IsEmptyRect(source))
        return;
    const int destW = dest.right - dest.left, destH = dest.bottom - dest.top;
    const int srcW = source.right - source.left, srcH = source.bottom - source.top;
    // When the sizes are equal the pixels are copied unfiltered.
    if (destW == srcW && destH == srcH) {
        graphics_.SetInterpolationMode(Gdiplus::InterpolationModeNearestNeighbor);
        graphics_.DrawImage(&bitmap, ToGdiplus(dest), source.left, source.top, srcW, srcH, Gdiplus::UnitPixel);
        return;
    }
    graphics_.SetInterpolationMode(Gdiplus::InterpolationModeHighQualityBilinear);
    const bool whole = srcW == static_cast<int>(bitmap.GetWidth()) && srcH == static_cast<int>(bitmap.GetHeight());
    if (whole) {
        graphics_.DrawImage(&bitmap, ToGdiplus(dest), 0, 0, srcW, srcH, Gdiplus::UnitPixel, &edgeClamp_);
        return;
    }
    // Some GDI+ implementations filter across the edge of a source part when
    // scaling; a copy of the part alone cannot bleed.
    std::unique_ptr<Gdiplus::Bitmap> part(bitmap.Clone(ToGdiplus(source), PixelFormat32bppPARGB));
    // If the clone fails, nothing is drawn.
    if (part && part->GetLastStatus() == Gdiplus::Ok)
        graphics_.DrawImage(part.get(), ToGdiplus(dest), 0, 0, srcW, srcH, Gdiplus::UnitPixel, &edgeClamp_);
}

void Canvas::Image(Gdiplus::Bitmap& bitmap, const ImageSpec& spec, const RECT& box)
{
    const LONG bitmapW = static_cast<LONG>(bitmap.GetWidth()), bitmapH = static_cast<LONG>(bitmap.GetHeight());
    // The source defaults to the whole bitmap. A given source is cut only at the bitmap's right
    // and bottom edges.
    RECT source{0, 0, bitmapW, bitmapH};
    if (spec.hasSource) {
        source = spec.source;
        source.right = std::min(source.right, bitmapW);
        source.bottom = std::min(source.bottom, bitmapH);
    }
    RECT dest = box;
    if (spec.hasDest) {
        // dest is relative to box and clipped to it. For box 10,10,110,60 and dest 5,5,25,25 the
        // result is 15,15,35,35.
        dest = spec.dest;
        OffsetRect(&dest, box.left, box.top);
        IntersectRect(&dest, &dest, &box);
    }
    if (IsEmptyRect(source) || IsEmptyRect(dest))
        return;

    const RECT& c = spec.corner;
    // The corners must fit both the source and the destination. With corner 4,4,4,4 and a
    // destination 6 wide, the picture is drawn scaled as one piece.
    const bool fits = c.left + c.right <= std::min(source.right - source.left, dest.right - dest.left) &&
                      c.top + c.bottom <= std::min(source.bottom - source.top, dest.bottom - dest.top);
    if ((c.left | c.top | c.right | c.bottom) == 0 || !fits) {
        DrawPart(bitmap, dest, source);
        return;
    }
    // Nine parts: corners unscaled, edges stretched along one axis, centre both.
    const LONG sx[4] = {source.left, source.left + c.left, source.right - c.right, source.right};
    const LONG sy[4] = {source.top, source.top + c.top, source.bottom - c.bottom, source.bottom};
    const LONG dx[4] = {dest.left, dest.left + c.left, dest.right - c.right, dest.right};
    const LONG dy[4] = {dest.top, dest.top + c.top, dest.bottom - c.bottom, dest.bottom};
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col)
            DrawPart(bitmap, RECT{dx[col], dy[row], dx[col + 1], dy[row + 1]},
                     RECT{sx[col], sy[row], sx[col + 1], sy[row + 1]});
}

void Canvas::Text(std::wstring_view text, const RECT& rc, HFONT font, Color color, UINT format)
{
    // GDI text uses only RGB, so any alpha above 0 draws the text opaque.
    if (text.empty() || (color >> 24) == 0 || IsEmptyRect(rc))
        return;
    // GDI+ batches its drawing; finish it before GDI draws on the same buffer.
    graphics_.Flush(Gdiplus::FlushIntentionSync);
    HGDIOBJ old = SelectObject(dc_, font);
    SetTextColor(dc_, RGB((color >> 16) & 0xFF, (color >> 8) & 0xFF, color & 0xFF));
    // A copy, because DrawTextW takes a writable rectangle.
    RECT box = rc;
    // DT_NOPREFIX shows '&' literally instead of as an underline marker.
    DrawTextW(dc_, text.data(), static_cast<int>(text.size()), &box, format | DT_NOPREFIX);
    SelectObject(dc_, old);
    // Finishes GDI's batched text before GDI+ draws on the buffer again.
    GdiFlush();
}

} // namespace dui
