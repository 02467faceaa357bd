#include "GXDcmUtil.h"

#include "GdiplusSession.h"

#include <GXTextCodec.h>

#include <gdiplus.h>

#include <memory>
#include <new>

namespace {

// The page: its box in pixels and its font.
const int pageWidth = 728;
const int pageHeight = 964;
const wchar_t* const fontName = L"Times New Roman";
const float fontPixels = 24.0f;

// The text of page index, the pages cut where the box is full.
bool PageText(const std::wstring& text, const Gdiplus::Font& font, const Gdiplus::StringFormat& format, int index,
              std::wstring& page)
{
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    ReleaseDC(nullptr, screen);
    bool found = false;
    {
        Gdiplus::Graphics graphics(memory);
        const Gdiplus::RectF box(0, 0, float(pageWidth), float(pageHeight));
        size_t start = 0;
        // Line breaks left after the last line that fits make no page of their own.
        for (int current = 0; text.find_first_not_of(L" \r\n", start) != std::wstring::npos && current <= index;
             ++current) {
            Gdiplus::RectF bounds;
            INT fitted = 0, lines = 0;
            const std::wstring rest = text.substr(start);
            graphics.MeasureString(rest.c_str(), INT(rest.size()), &font, box, &format, &bounds, &fitted, &lines);
            const size_t length = fitted > 0 ? std::min(size_t(fitted), rest.size()) : rest.size();
            if (current == index) {
                page = rest.substr(0, length);
                found = true;
            }
            start += length;
        }
    }
    DeleteDC(memory);
    return found;
}

} // namespace

// Renders page index of the report's text, black on white, as an 8-bit grey record.
bool GXDcmUtil::GetImagePixelDataOfSR(GXDcmDataset* dataset, DcmImageInputData* data, int index)
{
    std::string utf8;
    if (!data || index < 0 || !GetSRContentUTF8(dataset, utf8) || !StartGdiplus())
        return false;
    const std::wstring text = GXTextCodec::ToWide(utf8.data(), utf8.size(), CP_UTF8);
    Gdiplus::FontFamily family(fontName);
    Gdiplus::Font font(&family, fontPixels, Gdiplus::FontStyleRegular, Gdiplus::UnitPixel);
    // Only whole lines are measured and drawn, so that no line is cut between two pages.
    const Gdiplus::StringFormat format(Gdiplus::StringFormatFlagsLineLimit);
    std::wstring page;
    if (family.GetLastStatus() != Gdiplus::Ok || font.GetLastStatus() != Gdiplus::Ok ||
        !PageText(text, font, format, index, page))
        return false;

    Gdiplus::Bitmap bitmap(pageWidth, pageHeight, PixelFormat32bppRGB);
    {
        Gdiplus::Graphics graphics(&bitmap);
        graphics.Clear(Gdiplus::Color(255, 255, 255, 255));
        graphics.SetTextRenderingHint(Gdiplus::TextRenderingHintAntiAlias);
        Gdiplus::SolidBrush ink(Gdiplus::Color(255, 0, 0, 0));
        const Gdiplus::RectF box(0, 0, float(pageWidth), float(pageHeight));
        graphics.DrawString(page.c_str(), INT(page.size()), &font, box, &format, &ink);
    }
    Gdiplus::BitmapData pixels;
    const Gdiplus::Rect all(0, 0, pageWidth, pageHeight);
    if (bitmap.LockBits(&all, Gdiplus::ImageLockModeRead, PixelFormat32bppRGB, &pixels) != Gdiplus::Ok)
        return false;
    unsigned char* grey = new (std::nothrow) unsigned char[size_t(pageWidth) * pageHeight];
    if (grey) {
        for (int y = 0; y < pageHeight; ++y) {
            const unsigned char* row = static_cast<const unsigned char*>(pixels.Scan0) + y * pixels.Stride;
            for (int x = 0; x < pageWidth; ++x)
                grey[y * pageWidth + x] = row[x * 4 + 1];   // text is grey: green stands for all
        }
    }
    bitmap.UnlockBits(&pixels);
    if (!grey)
        return false;
    data->Release();
    data->kind = DcmImageGrey8;
    data->byteCount = uint32_t(pageWidth * pageHeight);
    data->buffer = grey;
    data->ownsBuffer = 1;
    data->rows = uint16_t(pageHeight);
    data->columns = uint16_t(pageWidth);
    return true;
}
