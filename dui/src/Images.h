#pragma once
// Pictures for skins: GDI+ start-up, loading from resources and files, and
// conversion of GDI bitmaps. Every picture is kept as 32-bit premultiplied ARGB.
#include <windows.h>
#include <gdiplus.h>

#include <memory>
#include <string>

namespace dui {

// Starts GDI+ once per process (it stays up until the process ends).
void EnsureGdiplus();

// A copy of a GDI bitmap; alpha says whether its fourth byte is (premultiplied)
// alpha, otherwise the picture is opaque. Null for a bitmap GDI cannot read.
std::unique_ptr<Gdiplus::Bitmap> BitmapFromHBitmap(HBITMAP bitmap, bool alpha);

// A picture shared by the whole process: a resource of type "PNG" named name
// ("#12" for id 12) in the paint manager's instance, else a file of that name
// in the resource folder. Null when neither exists or cannot be decoded; the
// answer is kept for later calls.
Gdiplus::Bitmap* SharedImage(const std::wstring& name);
// Drops the remembered misses, so that a changed instance or folder is searched.
void ForgetMissingImages();

} // namespace dui
