// Times the 3D and MPR view control from its open-files call to its first volume picture,
// next to the 2D view control's load of the same files (from its open-files call to its
// finished event), both through the library's exports as the viewer program uses them.
// Each run prints both times and their ratio, which a busy machine changes less than
// either time.
//
//     visualctrl_load_bench.exe FOLDER [runs]
//
// Every file of the folder is handed over; the folder should hold one series.
#include <GXUtil.h>
#include <IGXImagora.h>
#include <IGXVisualCtrl.h>

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>

namespace {

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

void PumpUntil(const std::function<bool()>& done)
{
    MSG msg;
    while (!done()) {
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
    }
}

class FinishedFlag : public IGXViewerCtrlCallback
{
  public:
    bool finished = false;
    void OnObjectsLoaded(const GXViewerLoadProgress&) override {}
    void OnLoadFinished(const GXViewerLoadResult&) override { finished = true; }
    void OnDataCleared() override {}
    void OnSeriesWindowSelected(IGXSeriesWnd*) override {}
    void OnSeriesWindowMessage(IGXSeriesWnd*, IGXImageWnd*, UINT, WPARAM, LPARAM) override {}
};

double Time2D(HWND host, const GXArray<GXString>& files)
{
    FinishedFlag flag;
    IGXImagora* control = CreateImagora();
    RECT client{};
    GetClientRect(host, &client);
    control->Create(host, 0, 0, client.right, client.bottom, true);
    control->RegisterCallback(&flag);
    const Clock::time_point start = Clock::now();
    if (!control->OpenFiles(files))
        return -1;
    PumpUntil([&] { return flag.finished; });
    const double seconds = SecondsSince(start);
    control->UnRegisterCallback(&flag);
    ReleaseImagora(control);
    return seconds;
}

// Pane 4 of the 3D control is its 3D window, which shows the volume rendering once the
// volume is built and rendered.
double Time3D(HWND host, const GXArray<GXString>& files)
{
    IGXVisualCtrl* control = CreateVisualCtrl();
    RECT client{};
    GetClientRect(host, &client);
    control->Create(host, 0, 0, client.right, client.bottom);
    const Clock::time_point start = Clock::now();
    if (!control->OpenFiles(files))
        return -1;
    PumpUntil([&] { return control->GetImageObject(4) != nullptr; });
    UpdateWindow(host);
    const double seconds = SecondsSince(start);
    ReleaseVisualCtrl(control);
    return seconds;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s FOLDER [runs]\n", argv[0]);
        return 2;
    }
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
    GXArray<GXString> files;
    if (!GXUtil::FindFiles(argv[1], files, true) || files.GetLength() == 0) {
        std::fprintf(stderr, "no files in %s\n", argv[1]);
        return 1;
    }
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = DefWindowProcW;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"VisualLoadBench";
    RegisterClassW(&windowClass);
    HWND host = CreateWindowExW(0, windowClass.lpszClassName, L"3D load bench",
                                WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN | WS_VISIBLE, 0, 0, 900, 600, nullptr,
                                nullptr, windowClass.hInstance, nullptr);
    if (!host)
        return 1;
    double best2D = 1e30, best3D = 1e30, bestRatio = 1e30;
    for (int run = 1; run <= runs; ++run) {
        const double seconds2D = Time2D(host, files);
        const double seconds3D = Time3D(host, files);
        if (seconds2D < 0 || seconds3D < 0) {
            std::fprintf(stderr, "a control refused the files\n");
            return 1;
        }
        const double ratio = seconds3D / seconds2D;
        std::printf("run %d: %d files, 2D control loaded in %.2f s, 3D control first picture in %.2f s, "
                    "3D / 2D %.2f\n",
                    run, files.GetLength(), seconds2D, seconds3D, ratio);
        std::fflush(stdout);
        best2D = std::min(best2D, seconds2D);
        best3D = std::min(best3D, seconds3D);
        bestRatio = std::min(bestRatio, ratio);
    }
    std::printf("best: 2D %.2f s, 3D %.2f s, 3D / 2D %.2f\n", best2D, best3D, bestRatio);
    DestroyWindow(host);
    return 0;
}
