#pragma once
// Drawing into the window's back buffer: fills and pictures through GDI+, text
// through GDI, one clip rectangle shared by both.
#include "dui/Style.h"

#include <windows.h>
#include <gdiplus.h>

#include <string_view>
#include <vector>

namespace dui {

class Canvas {
public:
    Canvas(HDC dc, const RECT& clip);
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    // Narrows the clip to rc until the matching PopClip; false when nothing
    // of rc is visible (the clip is pushed all the same).
    bool PushClip(const RECT& rc);
    void PopClip();
    const RECT& Clip() const { return clips_.back(); }

    void Fill(const RECT& rc, Color color);
    void Border(const RECT& rc, const RECT& widths, Color color);
    // Draws the picture as the reference says, into box.
    void Image(Gdiplus::Bitmap& bitmap, const ImageSpec& spec, const RECT& box);
    void Text(std::wstring_view text, const RECT& rc, HFONT font, Color color, UINT format);

private:
    void ApplyClip();
    void DrawPart(Gdiplus::Bitmap& bitmap, const RECT& dest, const RECT& source);

    HDC dc_;
    Gdiplus::Graphics graphics_;
    Gdiplus::ImageAttributes edgeClamp_;
    std::vector<RECT> clips_;
};

} // namespace dui
