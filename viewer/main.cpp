/*
 * Starts the viewer. It collects paths from the command line, applies the web service settings
 * read under the viewer's registry key, and creates and shows the main window. It then opens the
 * paths and runs the message loop. The exit code is -1 when the main window cannot be made.
 */
#include "MainWindow.h"
#include "MyApp.h"
#include "PathList.h"
#include "ViewerRegistryKey.h"

#include <OrvaWeb.h>
#include <windows.h>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int)
{
    GXArray<GXString> paths;
    AddCommandLinePaths(GetCommandLineW(), paths);
    Web_SetServiceSettings(Web_ReadServiceSettings(kViewerRegistryKey));
    CMyApp app;
    CMainWindow mainWindow;
    if (!mainWindow.CreateMain())
        return -1;
    ShowWindow(mainWindow, SW_SHOWNORMAL);
    mainWindow.OpenFiles(paths);
    return app.Run();
}
