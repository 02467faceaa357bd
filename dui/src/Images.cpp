/*
 * Produces skin pictures as standalone 32-bit premultiplied ARGB bitmaps. Named pictures go
 * through SharedImage, which looks in a process-wide map and otherwise tries a PNG resource of the
 * paint manager's instance, then a file in the resource folder, and stores the outcome, null
 * included. Decoded pictures are copied pixel by pixel by CopyPixels, so the stored bitmap no
 * longer depends on the stream or file it came from. BitmapFromHBitmap converts a GDI bitmap in
 * the same way, and EnsureGdiplus starts GDI+ once before any loading.
 */
#include "Images.h"

#include "dui/PaintManager.h"

#include <shlwapi.h>

#include <cstring>
#include <map>
#include <vector>

namespace dui {
namespace {

// Larger pictures than this are not skin images.
constexpr UINT kMaxSide = 8192;

std::unique_ptr<Gdiplus::Bitmap> CopyPixels(Gdiplus::Bitmap& source)
{
    const UINT width = source.GetWidth(), height = source.GetHeight();
    // A side of zero or one larger than kMaxSide returns null before anything is allocated.
    if (width == 0 || height == 0 || width > kMaxSide || height > kMaxSide)
        return nullptr;
    auto copy = std::make_unique<Gdiplus::Bitmap>(static_cast<INT>(width), static_cast<INT>(height),
                                                  PixelFormat32bppPARGB);
    Gdiplus::Rect all(0, 0, static_cast<INT>(width), static_cast<INT>(height));
    Gdiplus::BitmapData from{}, to{};
    // Locking in PixelFormat32bppPARGB converts the source while reading, so every decoded format
    // ends up in the single layout the copy uses.
    if (source.LockBits(&all, Gdiplus::ImageLockModeRead, PixelFormat32bppPARGB, &from) != Gdiplus::Ok)
        return nullptr;
    // If the destination cannot be locked, the source lock is released before returning so it is
    // not left locked.
    if (copy->LockBits(&all, Gdiplus::ImageLockModeWrite, PixelFormat32bppPARGB, &to) != Gdiplus::Ok) {
        source.UnlockBits(&from);
        return nullptr;
    }
    // Rows are copied one at a time because the two strides can differ; each row is width * 4
    // bytes, e.g. 400 bytes for a picture 100 pixels wide.
    for (UINT y = 0; y < height; ++y)
        std::memcpy(static_cast<BYTE*>(to.Scan0) + static_cast<ptrdiff_t>(y) * to.Stride,
                    static_cast<const BYTE*>(from.Scan0) + static_cast<ptrdiff_t>(y) * from.Stride, width * 4);
    copy->UnlockBits(&to);
    source.UnlockBits(&from);
    return copy;
}

std::unique_ptr<Gdiplus::Bitmap> DecodeBytes(const void* bytes, DWORD size)
{
    IStream* stream = SHCreateMemStream(static_cast<const BYTE*>(bytes), size);
    if (!stream)
        return nullptr;
    std::unique_ptr<Gdiplus::Bitmap> decoded(Gdiplus::Bitmap::FromStream(stream));
    std::unique_ptr<Gdiplus::Bitmap> copy;
    if (decoded && decoded->GetLastStatus() == Gdiplus::Ok)
        copy = CopyPixels(*decoded); // the decoded picture reads from the stream
    // The decoded bitmap is destroyed before the stream is released, and the returned copy owns
    // its own pixels, so it outlives both.
    decoded.reset();
    stream->Release();
    return copy;
}

LPCWSTR ResourceName(const std::wstring& name, std::wstring& storage)
{
    int id = 0;
    // Only "#" followed by one to five digits can become a numeric id: "#12" gives id 12, while
    // "#0", "#70000", "#12a" and longer names are passed as strings.
    if (name.size() > 1 && name[0] == L'#' && name.size() <= 6) {
        for (size_t i = 1; i < name.size(); ++i) {
            if (name[i] < L'0' || name[i] > L'9')
                return storage.assign(name).c_str();
            id = id * 10 + (name[i] - L'0');
        }
        if (id > 0 && id <= 0xFFFF)
            return MAKEINTRESOURCEW(id);
    }
    // The string form points into storage, so the caller must keep storage alive until the
    // returned pointer has been used.
    return storage.assign(name).c_str();
}

std::unique_ptr<Gdiplus::Bitmap> LoadFromResource(const std::wstring& name)
{
    HINSTANCE instance = PaintManager::GetInstance();
    std::wstring storage;
    HRSRC resource = FindResourceW(instance, ResourceName(name, storage), L"PNG");
    if (!resource)
        return nullptr;
    HGLOBAL loaded = LoadResource(instance, resource);
    const DWORD size = SizeofResource(instance, resource);
    const void* bytes = loaded ? LockResource(loaded) : nullptr;
    // A missing, unloadable or empty resource gives null, and SharedImage then tries a file.
    if (!bytes || size == 0)
        return nullptr;
    return DecodeBytes(bytes, size);
}

std::unique_ptr<Gdiplus::Bitmap> LoadFromFile(const std::wstring& name)
{
    std::wstring folder = PaintManager::GetResourcePath();
    // Without a resource folder no file lookup happens at all.
    if (folder.empty())
        return nullptr;
    // A separator is appended when absent, so folder "skins" and name "a.png" give "skins\a.png".
    if (folder.back() != L'\\' && folder.back() != L'/')
        folder += L'\\';
    const std::wstring path = folder + name;
    const DWORD attributes = GetFileAttributesW(path.c_str());
    // Missing paths and directories are rejected before GDI+ is asked to decode them.
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY))
        return nullptr;
    Gdiplus::Bitmap decoded(path.c_str());
    if (decoded.GetLastStatus() != Gdiplus::Ok)
        return nullptr;
    return CopyPixels(decoded);
}

std::map<std::wstring, std::unique_ptr<Gdiplus::Bitmap>>& SharedCache()
{
    static std::map<std::wstring, std::unique_ptr<Gdiplus::Bitmap>> cache;
    return cache;
}

} // namespace

void EnsureGdiplus()
{
    // The static initialiser runs once, on the first call; the token is kept but never passed to a
    // shutdown call.
    static ULONG_PTR token = [] {
        ULONG_PTR started = 0;
        Gdiplus::GdiplusStartupInput input;
        Gdiplus::GdiplusStartup(&started, &input, nullptr);
        return started;
    }();
    (void)token;
}

std::unique_ptr<Gdiplus::Bitmap> BitmapFromHBitmap(HBITMAP bitmap, bool alpha)
{
    BITMAP info{};
    if (!bitmap || !GetObjectW(bitmap, sizeof(info), &info))
        return nullptr;
    // A negative bmHeight marks a top-down bitmap; only its magnitude is used.
    const int width = info.bmWidth, height = info.bmHeight < 0 ? -info.bmHeight : info.bmHeight;
    if (width <= 0 || height <= 0 || width > static_cast<int>(kMaxSide) || height > static_cast<int>(kMaxSide))
        return nullptr;
    // Requesting a 32-bit top-down DIB puts the top row first in pixels, with rows packed exactly
    // width DWORDs apart, matching the row order of the GDI+ copy below.
    BITMAPINFO format{};
    format.bmiHeader.biSize = sizeof(format.bmiHeader);
    format.bmiHeader.biWidth = width;
    format.bmiHeader.biHeight = -height; // top-down
    format.bmiHeader.biPlanes = 1;
    format.bmiHeader.biBitCount = 32;
    format.bmiHeader.biCompression = BI_RGB;
    std::vector<DWORD> pixels(static_cast<size_t>(width) * static_cast<size_t>(height));
    HDC screen = GetDC(nullptr);
    const int rows = GetDIBits(screen, bitmap, 0, static_cast<UINT>(height), pixels.data(), &format, DIB_RGB_COLORS);
    ReleaseDC(nullptr, screen);
    // Receiving fewer rows than requested counts as failure.
    if (rows != height)
        return nullptr;
    // Without alpha the top byte is forced to 0xFF, so every pixel is opaque and already valid
    // premultiplied data.
    if (!alpha)
        for (DWORD& pixel : pixels)
            pixel |= 0xFF000000u;

    auto copy = std::make_unique<Gdiplus::Bitmap>(width, height, PixelFormat32bppPARGB);
    Gdiplus::Rect all(0, 0, width, height);
    Gdiplus::BitmapData to{};
    if (copy->LockBits(&all, Gdiplus::ImageLockModeWrite, PixelFormat32bppPARGB, &to) != Gdiplus::Ok)
        return nullptr;
    for (int y = 0; y < height; ++y)
        std::memcpy(static_cast<BYTE*>(to.Scan0) + static_cast<ptrdiff_t>(y) * to.Stride,
                    pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(width), static_cast<size_t>(width) * 4);
    copy->UnlockBits(&to);
    return copy;
}

void ForgetMissingImages()
{
    auto& cache = SharedCache();
    // Only null entries are erased; loaded bitmaps stay, so pointers already handed out remain
    // valid.
    for (auto it = cache.begin(); it != cache.end();)
        it = it->second ? std::next(it) : cache.erase(it);
}

Gdiplus::Bitmap* SharedImage(const std::wstring& name)
{
    auto& cache = SharedCache();
    const auto found = cache.find(name);
    // A cached null is returned as well, so a missing name is not searched again until
    // ForgetMissingImages runs.
    if (found != cache.end())
        return found->second.get();
    EnsureGdiplus();
    // A resource wins over a file of the same name.
    std::unique_ptr<Gdiplus::Bitmap> image = LoadFromResource(name);
    if (!image)
        image = LoadFromFile(name);
    // The result, null included, is stored under name, and the pointer held by the map is what the
    // caller gets.
    return cache.emplace(name, std::move(image)).first->second.get();
}

} // namespace dui
