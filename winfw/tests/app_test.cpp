/*
 * Checks that an App registers itself as the object App::Get returns and unregisters when
 * destroyed, and that Run returns the WM_QUIT code, or -1 after InitInstance fails.
 */
#include "winfw/App.h"

#include <gtest/gtest.h>

namespace {

class TestApp : public winfw::App {
public:
    bool initOk = true;
    int initCalls = 0;

protected:
    bool InitInstance() override
    {
        ++initCalls;
        return initOk;
    }
};

} // namespace

TEST(App, RunReturnsTheCodeOfTheQuitMessage)
{
    TestApp app;
    EXPECT_EQ(winfw::App::Get(), &app);
    EXPECT_EQ(app.GetInstanceHandle(), GetModuleHandleW(nullptr));
    PostQuitMessage(5);
    EXPECT_EQ(app.Run(), 5);
    EXPECT_EQ(app.initCalls, 1);
}

TEST(App, AFailedInitialisationEndsWithMinusOne)
{
    TestApp app;
    app.initOk = false;
    EXPECT_EQ(app.Run(), -1);
    MSG msg{};
    // Taking the WM_QUIT out of the queue also keeps it from ending a later test's loop.
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(static_cast<int>(msg.wParam), -1);
}

TEST(App, TheApplicationObjectIsGoneWithIt)
{
    {
        TestApp app;
    }
    EXPECT_EQ(winfw::App::Get(), nullptr);
}
