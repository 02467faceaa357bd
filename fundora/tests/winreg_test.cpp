/*
 * Tests how GXWinReg reads and writes string values under a scratch key in HKEY_CURRENT_USER. The
 * fixture deletes the whole key before and after each test, so no value carries over from one test
 * to the next. StoredText reads values through the Win32 registry calls directly, so the stored
 * form is checked apart from GXWinReg's own read path.
 */
#include "GXWinReg.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>

namespace {

// The narrow path handed to GXWinReg; the fixture and the direct registry calls use the same path
// as a wide literal, so the two must stay identical.
const char* const kKey = "Software\\FundoraRegistryTest";

class GXWinRegTest : public ::testing::Test
{
  protected:
    // The result is ignored because the key may well not exist yet.
    void SetUp() override { RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\FundoraRegistryTest"); }
    void TearDown() override { RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\FundoraRegistryTest"); }

    // Reads the value through the registry's own interface.
    static std::wstring StoredText(const wchar_t* name)
    {
        wchar_t text[256] = {};
        // RegGetValueW takes the size in bytes, here 512 for 256 wide characters.
        DWORD size = sizeof(text);
        if (RegGetValueW(HKEY_CURRENT_USER, L"Software\\FundoraRegistryTest", name, RRF_RT_REG_SZ, nullptr,
                         text, &size) != ERROR_SUCCESS)
            return L"<missing>";
        return text;
    }
};

} // namespace

TEST_F(GXWinRegTest, WritesAStringValueThatReadsBack)
{
    ASSERT_TRUE(GXWinReg::WriteHKCU(kKey, "OpenPath", "C:\\studies\\ct"));
    EXPECT_EQ(StoredText(L"OpenPath"), L"C:\\studies\\ct");

    GXString value;
    ASSERT_TRUE(GXWinReg::ReadHKCU(kKey, "OpenPath", value));
    EXPECT_STREQ(value.c_str(), "C:\\studies\\ct");

    // An empty string must still be stored as a value that reads back as empty, not as missing.
    ASSERT_TRUE(GXWinReg::WriteHKCU(kKey, "OpenPath", ""));
    ASSERT_TRUE(GXWinReg::ReadHKCU(kKey, "OpenPath", value));
    EXPECT_STREQ(value.c_str(), "");
}

TEST_F(GXWinRegTest, StoresAnsiTextAsUnicode)
{
    if (GetACP() != 1252)
        GTEST_SKIP() << "case written for code page 1252";
    ASSERT_TRUE(GXWinReg::WriteHKCU(kKey, "GPUEnable", "d\xE9j\xE0"));
    // The value is stored as UTF-16 after conversion through the ANSI code page, and it reads back
    // as the same narrow bytes.
    EXPECT_EQ(StoredText(L"GPUEnable"), L"d\u00E9j\u00E0");
    GXString value;
    ASSERT_TRUE(GXWinReg::ReadHKCU(kKey, "GPUEnable", value));
    EXPECT_STREQ(value.c_str(), "d\xE9j\xE0");
}

TEST_F(GXWinRegTest, MissingOrNonTextValuesReadAsFailures)
{
    GXString value("unchanged");
    EXPECT_FALSE(GXWinReg::ReadHKCU(kKey, "GPUEnable", value));

    ASSERT_TRUE(GXWinReg::WriteHKCU(kKey, "Other", "x"));
    EXPECT_FALSE(GXWinReg::ReadHKCU(kKey, "GPUEnable", value));

    // A REG_DWORD value written directly, bypassing GXWinReg, to show that ReadHKCU refuses values
    // that are not strings.
    HKEY key;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\FundoraRegistryTest", 0, KEY_SET_VALUE, &key),
              ERROR_SUCCESS);
    const DWORD number = 1;
    RegSetValueExW(key, L"Number", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number), sizeof(number));
    RegCloseKey(key);
    EXPECT_FALSE(GXWinReg::ReadHKCU(kKey, "Number", value));

    EXPECT_FALSE(GXWinReg::ReadHKCU(nullptr, "x", value));
    EXPECT_FALSE(GXWinReg::WriteHKCU(kKey, "x", nullptr));
    // None of the failed reads changed the output string.
    EXPECT_STREQ(value.c_str(), "unchanged");
}
