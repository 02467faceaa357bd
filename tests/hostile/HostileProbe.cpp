// Opens files one after the other as the viewer does, each in one request together with a
// valid CT, and reports on standard output how each went. The sweep (HostileSweep.cpp)
// runs it as a child process and watches its time and memory.
//
//   hostile_probe VALID_CT LIST FIRST [COUNT]
//
// LIST holds one path a line; the probe takes COUNT of them (all by default) from line
// FIRST (0-based). Per file it opens the valid CT alone, the reference the sweep judges
// the file's time by, then prints "begin N", "fail N WHAT" for a result that is wrong,
// and "end N MILLISECONDS REFERENCE_MILLISECONDS". A crash or a hang shows as a "begin"
// without "end".
//
// Per request: a 2D view control loads [file, valid CT] through its data center and shows
// every series of the file in a series window (image objects from the factory; the first
// and the last page painted, so bitmaps made), decodes the frame image data of the first,
// middle and last image, and makes the file's 90 x 90 thumbnail as the series list does (a
// file that gave no object, or was loaded without Pixel Data, is not read for one). The
// reference does the same with the valid CT alone.
#include <GXDcmUtil.h>
#include <IGXDcmDataCenter.h>
#include <IGXDcmObject.h>
#include <IGXDcmSeries.h>
#include <IGXDcmStudy.h>
#include <IGXImageObject.h>
#include <IGXImagora.h>
#include <IGXSeriesWnd.h>

#include <windows.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr int kThumbnailSize = 90;
constexpr unsigned long kPixelData = 0x7FE00010;

class Probe : public IGXViewerCtrlCallback
{
  public:
    explicit Probe(std::string validCT) : m_validCT(std::move(validCT)) {}

    bool Start(HWND window)
    {
        m_control = CreateImagora();
        RECT client{};
        GetClientRect(window, &client);
        if (!m_control || !m_control->Create(window, 0, 0, client.right, client.bottom, true))
            return false;
        m_control->RegisterCallback(this);
        m_control->SetLayout(1, 1);
        m_control->SelectSeriesWindow(0);
        return true;
    }
    void Stop()
    {
        if (m_control)
            m_control->UnRegisterCallback(this);
        ReleaseImagora(m_control);
        m_control = nullptr;
    }

    void Run(int number, const std::string& path)
    {
        const long long reference = Open({m_validCT}, m_validCT);
        std::printf("begin %d\n", number);
        std::fflush(stdout);
        const long long milliseconds = Open({path, m_validCT}, path);
        if (!m_validLoaded)
            Fail(number, "the valid CT of the same request did not load");
        std::printf("end %d %lld %lld\n", number, milliseconds, reference);
        std::fflush(stdout);
    }

    void OnObjectsLoaded(const GXViewerLoadProgress&) override {}
    void OnLoadFinished(const GXViewerLoadResult& result) override
    {
        m_finished = true;
        for (int i = 0; i < result.objects.GetLength(); ++i) {
            IGXDcmObject* object = result.objects.GetValue(i);
            const char* loaded = object->GetFilePath();
            m_validLoaded = m_validLoaded || (loaded && m_validCT == loaded);
            if (!loaded || m_shown != loaded)
                continue;
            m_shownLoaded = true;
            if (!object->AttributeExistsWithValue(kPixelData))
                m_loadedWithoutPixels = true;
        }
    }
    void OnDataCleared() override {}
    void OnSeriesWindowSelected(IGXSeriesWnd*) override {}
    void OnSeriesWindowMessage(IGXSeriesWnd*, IGXImageWnd*, UINT, WPARAM, LPARAM) override {}

  private:
    // Opens paths in one request as the viewer does and shows every series but the valid
    // CT's, unless the valid CT is the file shown; the time it took in milliseconds.
    long long Open(const std::vector<std::string>& paths, const std::string& shown)
    {
        const auto start = std::chrono::steady_clock::now();
        Load(paths, shown);
        ShowEverySeriesBut(shown == m_validCT ? std::string() : m_validCT);
        if (m_shownLoaded && !m_loadedWithoutPixels)
            DeleteObject(GXDcmUtil::CreateBitmap(shown.c_str(), kThumbnailSize, kThumbnailSize));
        const auto elapsed = std::chrono::steady_clock::now() - start;
        return std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count();
    }

    // Loads paths in one request and serves messages until it has finished (m_validLoaded
    // tells whether the valid CT was among its objects).
    void Load(const std::vector<std::string>& paths, const std::string& shown)
    {
        m_control->Clear();
        m_shown = shown;
        m_finished = m_validLoaded = m_shownLoaded = m_loadedWithoutPixels = false;
        GXArray<GXString> request;
        for (const std::string& path : paths)
            request.Add(GXString(path.c_str()));
        if (!m_control->OpenFiles(request))
            return;
        // The events come as sent messages, which GetMessage would serve without returning.
        while (!m_finished) {
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
            MSG message;
            while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
                TranslateMessage(&message);
                DispatchMessageW(&message);
            }
        }
    }

    // Shows every series but the one of the file skipped, as the viewer does when the user
    // picks it.
    void ShowEverySeriesBut(const std::string& skipped)
    {
        IGXDcmDataCenter* center = m_control->GetDataCenter();
        for (int i = 0; center && i < center->GetStudyCount(); ++i) {
            IGXDcmStudy* study = center->GetStudyAt(i);
            for (int j = 0; study && j < study->GetSeriesCount(); ++j) {
                IGXDcmSeries* series = study->GetSeriesAt(j);
                IGXDcmObject* first = series->GetObjectAt(0);
                if (first && first->GetFilePath() && skipped == first->GetFilePath())
                    continue;
                m_control->SelectSeriesWindow(0);
                if (m_control->ShowSeries(series->GetSeriesInstanceUID()))
                    PaintAndDecode(m_control->GetSeriesWindow(0));
            }
        }
    }

    // Paints the first page, and the last one when there are more, and decodes the frame
    // image data of the first, middle and last image.
    void PaintAndDecode(IGXSeriesWnd* series)
    {
        if (!series)
            return;
        Paint();
        const int count = series->GetImageObjectCount();
        if (count > 1) {
            series->LastPage();
            Paint();
        }
        for (int index : {0, count / 2, count - 1}) {
            if (IGXImageObject* image = series->GetImageObject(index))
                image->GetPixelData();
        }
    }

    void Paint()
    {
        RedrawWindow(m_control->GetHWND(), nullptr, nullptr,
                     RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    }

    void Fail(int number, const char* what)
    {
        std::printf("fail %d %s\n", number, what);
        std::fflush(stdout);
    }

    std::string m_validCT;
    IGXImagora* m_control = nullptr;
    bool m_finished = false;
    bool m_validLoaded = false;
    std::string m_shown;
    bool m_shownLoaded = false; // the file shown gave an object
    bool m_loadedWithoutPixels = false;
};

std::vector<std::string> ReadLines(const char* path)
{
    std::vector<std::string> lines;
    std::ifstream file(path);
    for (std::string line; std::getline(file, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

LRESULT CALLBACK HostProcedure(HWND window, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_SIZE) {
        if (HWND control = GetWindow(window, GW_CHILD))
            MoveWindow(control, 0, 0, LOWORD(lParam), HIWORD(lParam), TRUE);
        return 0;
    }
    return DefWindowProcW(window, msg, wParam, lParam);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 4 || argc > 5) {
        std::fprintf(stderr, "usage: hostile_probe VALID_CT LIST FIRST [COUNT]\n");
        return 2;
    }
    const std::vector<std::string> paths = ReadLines(argv[2]);
    const int first = std::atoi(argv[3]);
    const int count = argc == 5 ? std::atoi(argv[4]) : int(paths.size()) - first;

    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = HostProcedure;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"HostileProbe";
    RegisterClassW(&windowClass);
    HWND window =
        CreateWindowExW(0, windowClass.lpszClassName, L"Hostile probe", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN,
                        0, 0, 400, 300, nullptr, nullptr, windowClass.hInstance, nullptr);
    if (!window)
        return 1;
    ShowWindow(window, SW_SHOW);
    Probe probe(argv[1]);
    if (!probe.Start(window)) {
        std::fprintf(stderr, "the control could not start\n");
        return 1;
    }
    for (int i = first; i < first + count && i < int(paths.size()); ++i)
        probe.Run(i, paths[size_t(i)]);
    probe.Stop();
    DestroyWindow(window);
    return 0;
}
