// Loads a folder of generated CT files (512 x 512, 16-bit) through the data center's loader
// thread and prints files per second. The folder is written on the first run.
//
//     datacenter_load_bench.exe folder [files [runs]]

#include "GeneratedImage.h"

#include <IGXDcmDataCenter.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <windows.h>

namespace {

// Writes a folder of generated 512 x 512 CT files, then times repeated asynchronous loads of that
// folder through the data center and prints a rate per run and the best rate. FinishedSignal is
// the registered listener: it stores the object count of each finished event and sets an event
// that the main thread waits on. Before each run, main clears the center and restarts the clock,
// so each run measures one full folder load.
class FinishedSignal : public IGXDcmDataCenterCallback
{
  public:
    // Auto-reset event (second argument FALSE): each wait consumes exactly one finished signal, so
    // one run's signal never satisfies the next run's wait.
    HANDLE finished = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    int objects = 0;

    void OnLoadProgress(const GXLoadProgress&) override {}
    void OnLoadFinished(const GXLoadProgress& result) override
    {
        // Written before SetEvent, so the main thread reads the current run's count once its wait
        // returns.
        objects = result.objects.GetLength();
        SetEvent(finished);
    }
    void OnCleared() override {}
};

bool WriteFolder(const std::string& folder, int files)
{
    std::filesystem::create_directories(folder);
    GeneratedImage image;
    // All files share one pixel fill; only the UIDs and Instance Number change per file.
    image.rows = image.columns = 512;
    image.FillPixels();
    // Save runs this after the standard attributes, adding CT-specific values to each written
    // file.
    image.extra = [](DcmDataset& d) {
        d.putAndInsertString(DCM_Modality, "CT");
        d.putAndInsertString(DCM_RescaleIntercept, "-1024");
        d.putAndInsertString(DCM_RescaleSlope, "1");
        d.putAndInsertString(DCM_PixelSpacing, "0.7\\0.7");
        d.putAndInsertString(DCM_ImageOrientationPatient, "1\\0\\0\\0\\1\\0");
    };
    for (int i = 0; i < files; ++i) {
        char name[32];
        // Zero padding keeps name order equal to index order up to 9999, e.g. index 7 gives
        // ct-0007.dcm.
        snprintf(name, sizeof name, "ct-%04d.dcm", i);
        const std::string path = (std::filesystem::path(folder) / name).string();
        // Existing files are kept, so a repeat run writes nothing and a larger count only adds the
        // missing files.
        if (std::filesystem::exists(path))
            continue;
        image.sopInstanceUID = image.seriesInstanceUID + "." + std::to_string(i + 1);
        image.instanceNumber = i + 1;
        if (!image.Save(path))
            return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        fprintf(stderr, "usage: %s folder [files [runs]]\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[1];
    // atoi gives 0 for non-numeric text, so a bad count writes no files and a bad run count prints
    // only best 0.
    const int files = argc > 2 ? atoi(argv[2]) : 1000;
    const int runs = argc > 3 ? atoi(argv[3]) : 3;
    if (!WriteFolder(folder, files)) {
        fprintf(stderr, "cannot write %s\n", folder.c_str());
        return 1;
    }
    FinishedSignal signal;
    IGXDcmDataCenter* center = CreateDcmDataCenter();
    center->RegisterCallback(&signal);
    double best = 0;
    for (int run = 0; run < runs; ++run) {
        center->Clear();
        const auto start = std::chrono::steady_clock::now();
        if (!center->LoadFolderAsync(folder.c_str()) ||
            WaitForSingleObject(signal.finished, INFINITE) != WAIT_OBJECT_0)
            return 1;
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // The rate counts reported objects, e.g. 1000 objects in 0.5 s gives 2000 files/s.
        const double rate = signal.objects / seconds;
        printf("run %d: %d objects in %.3f s, %.0f files/s\n", run + 1, signal.objects, seconds, rate);
        best = std::max(best, rate);
    }
    printf("best: %.0f files/s\n", best);
    center->UnRegisterCallback(&signal);
    ReleaseDcmDataCenter(center);
    CloseHandle(signal.finished);
    return 0;
}
