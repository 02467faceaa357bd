// Pages a generated cine (one file of 512 x 512 frames) in a 1 x 1 series window of 1000 x
// 800 pixels with the wheel: first single steps, each drawn before the next is sent, then
// a burst of steps queued at once as a fast wheel queues them, timed until the last
// image is shown and the queue is empty. Prints both in milliseconds.
//
//     series_wheel_bench.exe [frames [single-steps [runs]]]

#include <windows.h>

#include <gdiplus.h>

#include "GeneratedImage.h"
#include "TestHost.h"
#include "view2d/series/GXSeriesWindow.h"

#include <IGXDcmDataCenter.h>
#include <IGXDcmObject.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>


namespace {

using Clock = std::chrono::steady_clock;

double MillisecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

int ShownIndex(GXSeriesWindow& series)
{
    return series.GetScrollbar().GetPosition(); // one image a page
}

} // namespace

int main(int argc, char** argv)
{
    const int frames = argc > 1 ? std::max(std::atoi(argv[1]), 2) : 200;
    const int singles = argc > 2 ? std::clamp(std::atoi(argv[2]), 1, frames - 1) : 10;
    const int runs = argc > 3 ? std::max(std::atoi(argv[3]), 1) : 3;

    Gdiplus::GdiplusStartupInput input;
    ULONG_PTR token = 0;
    Gdiplus::GdiplusStartup(&token, &input, nullptr);

    char folder[MAX_PATH];
    GetTempPathA(MAX_PATH, folder);
    const std::string path = std::string(folder) + "series-wheel-bench-" + std::to_string(frames) + ".dcm";
    GeneratedImage cine;
    cine.rows = cine.columns = 512;
    cine.frames = frames;
    cine.FillPixels();
    cine.extra = [](DcmDataset& d) {
        d.putAndInsertString(DCM_Modality, "MR");
        d.putAndInsertString(DCM_PixelSpacing, "0.7\\0.7");
    };
    if (!cine.Save(path)) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        return 1;
    }
    IGXDcmDataCenter* center = CreateDcmDataCenter();
    GXArray<IGXDcmObject*> objects;
    if (!center->LoadFile(path.c_str(), objects) || objects.GetLength() != 1) {
        std::fprintf(stderr, "cannot load %s\n", path.c_str());
        return 1;
    }

    for (int run = 0; run < runs; ++run) {
        TestHost host(1000, 800);
        GXSeriesWindow series;
        series.CreateSeriesWindow(host.hwnd());
        series.MoveWindow(0, 0, 1000, 800);
        series.AddDcmObject(objects.GetValue(0));
        Pump();
        HWND image = series.GetImageWindow(0)->GetHWND();
        const WPARAM forward = MAKEWPARAM(0, -WHEEL_DELTA);

        // Single steps, each drawn before the next.
        Clock::time_point start = Clock::now();
        for (int i = 0; i < singles; ++i) {
            SendMessageW(image, WM_MOUSEWHEEL, forward, 0);
            Pump();
        }
        const double perStep = MillisecondsSince(start) / singles;

        // The rest of the series queued at once.
        const int burst = frames - 1 - singles;
        start = Clock::now();
        for (int i = 0; i < burst; ++i)
            PostMessageW(image, WM_MOUSEWHEEL, forward, 0);
        Pump();
        const double burstTime = MillisecondsSince(start);
        const int shown = ShownIndex(series);
        std::printf("run %d: single step %.1f ms; %d queued steps %.1f ms (%.1f single steps), shown image %d of %d\n",
                    run + 1, perStep, burst, burstTime, burstTime / perStep, shown + 1, frames);
        series.Clear();
    }
    ReleaseDcmDataCenter(center);
    DeleteFileA(path.c_str());
    Gdiplus::GdiplusShutdown(token);
    return 0;
}
