#pragma once
// Values that skins give as attribute texts: colours, fonts and image references.
#include <windows.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace dui {

// 0xAARRGGBB; alpha 0 draws nothing.
using Color = std::uint32_t;

// "face,size[,bold][,italic][,underline]"; size is the character height in pixels.
struct FontSpec {
    std::wstring face;
    int size = 12;
    bool bold = false;
    bool italic = false;
    bool underline = false;

    std::wstring Key() const;
};

// An image reference: "name" or "name|source=l,t,r,b|corner=l,t,r,b|dest=l,t,r,b".
// name is an image registered with PaintManager::AddImage, else a resource of
// type "PNG" of the program ("#12" for id 12), else a file in the resource folder.
// source cuts a part of the picture, corner keeps borders unscaled (nine-grid),
// dest places the picture inside the control instead of filling it.
struct ImageSpec {
    std::wstring name;
    bool hasSource = false;
    RECT source{};
    RECT corner{};
    bool hasDest = false;
    RECT dest{};

    bool IsEmpty() const { return name.empty(); }
};

// Parsers of attribute texts. Each returns false for malformed or out-of-range
// text and then leaves its output untouched.
bool ParseInt(std::wstring_view text, int& out);
bool ParseBool(std::wstring_view text, bool& out);
bool ParseColor(std::wstring_view text, Color& out);    // "#RRGGBB" or "#AARRGGBB"
bool ParseSize(std::wstring_view text, SIZE& out);      // "cx,cy", both >= 0
bool ParseRect(std::wstring_view text, RECT& out);      // "l,t,r,b"
bool ParseFont(std::wstring_view text, FontSpec& out);
bool ParseImage(std::wstring_view text, ImageSpec& out); // "" gives an empty reference

} // namespace dui
