// A small host of the 2D view control, as a viewer program uses it: it creates the
// control through the library's exports, opens a folder and, once it has loaded, shows
// one series per series window.
//
//   ImagoraTestHost FOLDER [--rows N] [--columns N] [--exit-when-loaded]
//
// Once loaded it prints the load time and what each series window shows; with
// --exit-when-loaded it then ends.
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
#include <cstring>
#include <string>
#include <vector>

namespace {

// Command-line settings, with a 2 x 2 grid unless --rows or --columns say otherwise.
struct Options
{
    std::string folder;
    int rows = 2;
    int columns = 2;
    bool exitWhenLoaded = false;
};

// The first argument that is not an option becomes the folder, and a second one makes parsing
// fail; a trailing --rows or --columns with no value is treated as a plain argument.
bool ParseOptions(int argc, char** argv, Options& options)
{
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--rows" && i + 1 < argc)
            options.rows = std::atoi(argv[++i]);
        else if (argument == "--columns" && i + 1 < argc)
            options.columns = std::atoi(argv[++i]);
        else if (argument == "--exit-when-loaded")
            options.exitWhenLoaded = true;
        else if (options.folder.empty())
            options.folder = argument;
        else
            return false;
    }
    // atoi gives 0 for text that is not a number, so a count like that is refused here.
    return !options.folder.empty() && options.rows > 0 && options.columns > 0;
}

// Owns the control for the window's lifetime and answers its callbacks; only the load-finished
// callback does any work.
class Host : public IGXViewerCtrlCallback
{
  public:
    explicit Host(const Options& options) : m_options(options) {}

    // The callback is registered before OpenFolder so the host hears OnLoadFinished, and the timer
    // starts just before loading; a false result makes window creation fail.
    bool Start(HWND window)
    {
        m_window = window;
        m_control = CreateImagora();
        RECT client{};
        GetClientRect(window, &client);
        if (!m_control || !m_control->Create(window, 0, 0, client.right, client.bottom, true))
            return false;
        m_control->RegisterCallback(this);
        m_control->SetLayout(m_options.rows, m_options.columns);
        m_control->SelectSeriesWindow(0);
        m_start = std::chrono::steady_clock::now();
        return m_control->OpenFolder(m_options.folder.c_str(), -1);
    }
    void Stop()
    {
        // Stop leaves m_control null, so a later Resize from WM_SIZE does nothing.
        ReleaseImagora(m_control);
        m_control = nullptr;
    }
    void Resize(int width, int height)
    {
        if (m_control)
            m_control->Move(0, 0, width, height);
    }

    void OnObjectsLoaded(const GXViewerLoadProgress&) override {}
    // Measures from the time taken in Start, spreads the series over the windows, then prints the
    // file count, time and the report.
    void OnLoadFinished(const GXViewerLoadResult& result) override
    {
        const auto elapsed = std::chrono::steady_clock::now() - m_start;
        ShowOneSeriesPerWindow();
        std::printf("files %d in %lld ms\n", result.total,
                    (long long)std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
        Report();
        if (m_options.exitWhenLoaded)
            PostMessageW(m_window, WM_CLOSE, 0, 0);
    }
    void OnDataCleared() override {}
    void OnSeriesWindowSelected(IGXSeriesWnd*) override {}
    void OnSeriesWindowMessage(IGXSeriesWnd*, IGXImageWnd*, UINT, WPARAM, LPARAM) override {}

  private:
    // Walks every study and series in order and gives each series the next series window until no
    // windows are left.
    void ShowOneSeriesPerWindow()
    {
        IGXDcmDataCenter* center = m_control->GetDataCenter();
        int window = 0;
        for (int i = 0; center && i < center->GetStudyCount(); ++i) {
            IGXDcmStudy* study = center->GetStudyAt(i);
            for (int j = 0; study && j < study->GetSeriesCount(); ++j) {
                // break leaves only the inner loop; later studies break again at once, so no
                // further series is shown.
                if (window == m_control->GetSeriesWindowCount())
                    break;
                m_control->SelectSeriesWindow(window++);
                m_control->ShowSeries(study->GetSeriesAt(j)->GetSeriesInstanceUID());
            }
        }
        // Window 0 is selected again, as it was before loading.
        m_control->SelectSeriesWindow(0);
    }
    // Prints one line per series window: its image count and the series UID of its first image, or
    // "nothing" when it has no image.
    void Report()
    {
        for (int i = 0; i < m_control->GetSeriesWindowCount(); ++i) {
            IGXSeriesWnd* series = m_control->GetSeriesWindow(i);
            IGXImageObject* first = series->GetImageObject(0);
            IGXDcmObject* object = first ? first->GetDcmObject() : nullptr;
            std::printf("window %d: %d images of %s\n", i, series->GetImageObjectCount(),
                        object ? object->GetSeriesInstanceUID() : "nothing");
        }
        // The flush makes the lines reach a pipe before the process ends.
        std::fflush(stdout);
    }

    Options m_options;
    HWND m_window = nullptr;
    IGXImagora* m_control = nullptr;
    std::chrono::steady_clock::time_point m_start;
};

LRESULT CALLBACK HostProcedure(HWND window, UINT msg, WPARAM wParam, LPARAM lParam)
{
    // GWLP_USERDATA is still null for messages that arrive before WM_CREATE, which is why WM_SIZE
    // and WM_DESTROY check `host`.
    auto* host = reinterpret_cast<Host*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    switch (msg) {
    case WM_CREATE: {
        // lpCreateParams is the Host that main passes to CreateWindowExW.
        host = static_cast<Host*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        SetWindowLongPtrW(window, GWLP_USERDATA, LONG_PTR(host));
        if (!host->Start(window)) {
            std::fprintf(stderr, "the control could not start\n");
            // Returning -1 makes CreateWindowExW fail, so main returns 1.
            return -1;
        }
        return 0;
    }
    case WM_SIZE:
        if (host)
            host->Resize(LOWORD(lParam), HIWORD(lParam));
        return 0;
    case WM_DESTROY:
        if (host)
            host->Stop();
        PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProcW(window, msg, wParam, lParam);
    }
}

} // namespace

int main(int argc, char** argv)
{
    Options options;
    if (!ParseOptions(argc, argv, options)) {
        std::fprintf(stderr, "usage: ImagoraTestHost FOLDER [--rows N] [--columns N] [--exit-when-loaded]\n");
        // Exit code 2 marks bad arguments, and 1 marks a window that could not be created.
        return 2;
    }
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = HostProcedure;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.hCursor = LoadCursor(nullptr, IDC_ARROW);
    windowClass.lpszClassName = L"ImagoraTestHost";
    RegisterClassW(&windowClass);

    // `host` lives on main's stack, which outlasts the window and the message loop.
    Host host(options);
    HWND window = CreateWindowExW(0, windowClass.lpszClassName, L"Imagora test host",
                                  WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 0, 0, 1200, 900, nullptr, nullptr,
                                  windowClass.hInstance, &host);
    if (!window)
        return 1;
    ShowWindow(window, SW_SHOW);
    MSG msg;
    // The loop ends on WM_QUIT (0) and also on an error (-1).
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return 0;
}
