#include "MainWindow.h"
#include "MyApp.h"
#include "PathList.h"

#include <windows.h>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int)
{
    GXPtrArray paths;
    AddCommandLinePaths(GetCommandLineW(), paths);
    int result = -1;
    {
        CMyApp app;
        CMainWindow mainWindow;
        if (mainWindow.CreateMain()) {
            ShowWindow(mainWindow, SW_SHOWNORMAL);
            result = app.Run();
        }
    }
    FreePathList(paths);
    return result;
}
