#include <gtest/gtest.h>

#include <windows.h>

#include <gdiplus.h>

namespace {

// GDI+ runs for the whole test program, as it does for the life of a view control.
class GdiplusEnvironment : public ::testing::Environment
{
  public:
    void SetUp() override
    {
        Gdiplus::GdiplusStartupInput input;
        ASSERT_EQ(Gdiplus::GdiplusStartup(&m_token, &input, nullptr), Gdiplus::Ok);
    }
    void TearDown() override { Gdiplus::GdiplusShutdown(m_token); }

  private:
    ULONG_PTR m_token = 0;
};

::testing::Environment* const environment = ::testing::AddGlobalTestEnvironment(new GdiplusEnvironment);

} // namespace
