#include "GXDcmUtil.h"

#include "GdiplusSession.h"

#include <GXTextCodec.h>

#include <gdiplus.h>

#include <algorithm>
#include <memory>
#include <new>

namespace {

// The page: its box in pixels and its font.
const int pageWidth = 728;
const int pageHeight = 964;
const wchar_t* const fontName = L"Times New Roman";
const float fontPixels = 24.0f;

// Only whole lines are measured and drawn, so that no line is cut between two pages. Made per
// call: a static one would be destroyed after GDI+ has shut down.
const Gdiplus::StringFormatFlags pageFormatFlags = Gdiplus::StringFormatFlagsLineLimit;

// The text measured for one page: up to so many line breaks and characters from its start,
// twice as many while a page holds all of it. GDI+ lays out everything it is given, line after
// line, so measuring only what can fit keeps the pagination linear in the length of the text.
// Cutting the text after the page's last line changes none of the lines before.
const size_t firstMeasuredLines = size_t(pageHeight / fontPixels) + 1;
const size_t firstMeasuredCharacters = 4096;

size_t MeasuredEnd(const std::wstring& text, size_t start, size_t lines, size_t characters)
{
    const size_t limit = std::min(text.size(), start + characters);
    size_t end = start;
    for (size_t found = 0; end < limit && found < lines; ++end) {
        if (text[end] == L'\n')
            ++found;
    }
    return end;
}

} // namespace

std::vector<std::wstring> GXDcmUtil::SplitSRTextIntoPages(const std::wstring& text)
{
    std::vector<std::wstring> pages;
    if (!StartGdiplus())
        return pages;
    Gdiplus::FontFamily family(fontName);
    Gdiplus::Font font(&family, fontPixels, Gdiplus::FontStyleRegular, Gdiplus::UnitPixel);
    const Gdiplus::StringFormat format(pageFormatFlags);
    if (family.GetLastStatus() != Gdiplus::Ok || font.GetLastStatus() != Gdiplus::Ok)
        return pages;
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    ReleaseDC(nullptr, screen);
    {
        Gdiplus::Graphics graphics(memory);
        const Gdiplus::RectF box(0, 0, float(pageWidth), float(pageHeight));
        size_t lines = firstMeasuredLines;
        size_t characters = firstMeasuredCharacters;
        size_t start = 0;
        while (text.find_first_not_of(L" \r\n", start) != std::wstring::npos) {
            const size_t rest = text.size() - start;
            const size_t measured = MeasuredEnd(text, start, lines, characters) - start;
            Gdiplus::RectF bounds;
            INT fitted = 0, fittedLines = 0;
            graphics.MeasureString(text.c_str() + start, INT(measured), &font, box, &format, &bounds, &fitted,
                                   &fittedLines);
            if (size_t(fitted) >= measured && measured < rest) {
                lines *= 2; // the page may hold more than was measured
                characters *= 2;
                continue;
            }
            // When nothing fits, the rest is the last page.
            const size_t length = fitted > 0 ? std::min(size_t(fitted), rest) : rest;
            pages.push_back(text.substr(start, length));
            start += length;
        }
    }
    DeleteDC(memory);
    return pages;
}

// Renders page index of the report's text, black on white, as an 8-bit grey record.
bool GXDcmUtil::GetImagePixelDataOfSR(GXDcmDataset* dataset, DcmImageInputData* data, int index)
{
    std::string utf8;
    if (!data || index < 0 || !GetSRContentUTF8(dataset, utf8) || !StartGdiplus())
        return false;
    const std::wstring text = GXTextCodec::ToWide(utf8.data(), utf8.size(), CP_UTF8);
    const std::vector<std::wstring> pages = SplitSRTextIntoPages(text);
    return size_t(index) < pages.size() && RenderSRPage(pages[index], data);
}

bool GXDcmUtil::RenderSRPage(const std::wstring& page, DcmImageInputData* data)
{
    if (!data || !StartGdiplus())
        return false;
    Gdiplus::FontFamily family(fontName);
    Gdiplus::Font font(&family, fontPixels, Gdiplus::FontStyleRegular, Gdiplus::UnitPixel);
    const Gdiplus::StringFormat format(pageFormatFlags);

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
                grey[y * pageWidth + x] = row[x * 4 + 1]; // text is grey: green stands for all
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
