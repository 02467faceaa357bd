#include "MainWindow.h"
#include "MyApp.h"
#include "PathList.h"

#include <windows.h>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int)
{
    GXArray<GXString> paths;
    AddCommandLinePaths(GetCommandLineW(), paths);
    CMyApp app;
    CMainWindow mainWindow;
    if (!mainWindow.CreateMain())
        return -1;
    ShowWindow(mainWindow, SW_SHOWNORMAL);
    mainWindow.OpenFiles(paths);
    return app.Run();
}
