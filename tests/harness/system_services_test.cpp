/*
 * Checks two Windows services the program uses. A string value written to a test key under the
 * current user must read back unchanged. A bitmap put on the clipboard as CF_BITMAP must also be
 * offered as CF_DIB with the same size.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

TEST(Harness, RegistryValueRoundTrips)
{
    HKEY key;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\OrvaHarnessTest", 0, nullptr, 0, KEY_ALL_ACCESS,
                              nullptr, &key, nullptr),
              ERROR_SUCCESS);
    const std::wstring value = L"C:\\data\\study";
    // The size counts the terminating null: 13 characters give 14 * 2 = 28 bytes.
    ASSERT_EQ(RegSetValueExW(key, L"Path", 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                             DWORD((value.size() + 1) * sizeof(wchar_t))),
              ERROR_SUCCESS);
    wchar_t back[64] = {};
    // The size is in bytes, 64 * 2 = 128, and RRF_RT_REG_SZ refuses a value of any other type.
    DWORD size = sizeof(back);
    ASSERT_EQ(RegGetValueW(key, nullptr, L"Path", RRF_RT_REG_SZ, nullptr, back, &size), ERROR_SUCCESS);
    EXPECT_EQ(value, back);
    RegCloseKey(key);
    // The key is closed first, then deleted with everything under it, so no test key stays behind.
    RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\OrvaHarnessTest");
}

TEST(Harness, ClipboardOffersBitmapAsDib)
{
    HDC screen = GetDC(nullptr);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 16, 8);
    ReleaseDC(nullptr, screen);
    ASSERT_NE(bitmap, nullptr);
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    // Once SetClipboardData succeeds, the system owns the bitmap.
    EXPECT_NE(SetClipboardData(CF_BITMAP, bitmap), nullptr);
    CloseClipboard();

    EXPECT_TRUE(IsClipboardFormatAvailable(CF_BITMAP));
    // Windows synthesizes CF_DIB from CF_BITMAP, so this format was never set directly.
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_DIB));
    ASSERT_TRUE(OpenClipboard(nullptr));
    HANDLE dib = GetClipboardData(CF_DIB);
    ASSERT_NE(dib, nullptr);
    auto* header = static_cast<BITMAPINFOHEADER*>(GlobalLock(dib));
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->biWidth, 16);
    // The sign of biHeight gives the row order, so only its size is compared.
    EXPECT_EQ(std::abs(header->biHeight), 8);
    GlobalUnlock(dib);
    CloseClipboard();
}
