#pragma once
// Helpers of the viewer tests: message pumping, mouse input, drops, pydicom's folders.
#include <IGXViewerCtrlCallback.h>
#include <dui/Control.h>

#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

void Pump();
// Serves messages until done() holds; false after a minute.
bool PumpUntil(const std::function<bool()>& done);
void MoveMouse(HWND hwnd, POINT pt);
void Click(HWND hwnd, POINT pt);
POINT Center(const dui::Control* control);
std::string TestFile(const char* relative);
// Backslashes for slashes.
std::string WindowsPath(std::string path);
// A drop handle as the shell makes it: DROPFILES followed by wide, double-ended paths.
HDROP MakeDrop(const std::vector<std::wstring>& paths);
// A bitmap's pixels as 32-bit values, rows top down (empty for no bitmap); size receives
// its size when given. The bitmap stays the caller's.
std::vector<uint32_t> BitmapPixels(HBITMAP bitmap, SIZE* size = nullptr);

// Counts the load requests of a 2D control that finished.
class FinishCounter : public IGXViewerCtrlCallback
{
  public:
    int finished = 0;
    void OnObjectsLoaded(const GXViewerLoadProgress&) override {}
    void OnLoadFinished(const GXViewerLoadResult&) override { ++finished; }
    void OnDataCleared() override {}
    void OnSeriesWindowSelected(IGXSeriesWnd*) override {}
    void OnSeriesWindowMessage(IGXSeriesWnd*, IGXImageWnd*, UINT, WPARAM, LPARAM) override {}
};
