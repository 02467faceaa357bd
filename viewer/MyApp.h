#pragma once
// The application object: points the window toolkit at the program's resources.
#include <winfw/App.h>

class CMyApp : public winfw::App {
protected:
    bool InitInstance() override;
};
