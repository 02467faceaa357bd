#pragma once
// The application object: one per program, owner of the message loop.
#include <windows.h>

namespace winfw {

class App {
public:
    App();
    virtual ~App();
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    // The application object of the program (null before one is made).
    static App* Get();
    HINSTANCE GetInstanceHandle() const { return instance_; }

    // InitInstance, then the message loop until WM_QUIT; returns its exit
    // code, or -1 (after PostQuitMessage(-1)) when InitInstance fails.
    int Run();

    // The message loop alone. Keyboard messages of modeless dialogs go
    // through IsDialogMessage.
    static int MessageLoop();

protected:
    virtual bool InitInstance() { return true; }

private:
    HINSTANCE instance_;
};

} // namespace winfw
