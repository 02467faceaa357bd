// The 2D view control as a host uses it: through the library's exports and public
// interfaces only, on pydicom's files.
#include <cstdio>

#include "MessageWindow.h"
#include "TestHost.h"

#include <IGXDcmDataCenter.h>
#include <IGXDcmObject.h>
#include <IGXDcmSeries.h>
#include <IGXImageObject.h>
#include <IGXImageWnd.h>
#include <IGXImagora.h>
#include <IGXSeriesWnd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace {

// ORVA_TEST_DATA is a build-time macro naming the root of the sample files.
const std::string kTestFiles = std::string(ORVA_TEST_DATA) + "/test_files/";

// Collects load callbacks for the end-to-end checks: each progress count in arrival order, the
// last total seen, and how many times a load finished.
class Recorder : public IGXViewerCtrlCallback
{
  public:
    std::vector<int> done;
    int total = -1;
    int finished = 0;
    int finishedTotal = -1;
    std::string firstSeries; // of the first file that gave objects

    void OnObjectsLoaded(const GXViewerLoadProgress& progress) override
    {
        done.push_back(progress.done);
        total = progress.total;
        // Files that give no objects, such as DICOMDIR files or a README, are skipped here, so
        // firstSeries names the series of the first file that did give objects.
        if (firstSeries.empty() && progress.objects.GetLength() > 0)
            firstSeries = progress.objects.GetValue(0)->GetSeriesInstanceUID();
    }
    void OnLoadFinished(const GXViewerLoadResult& result) override
    {
        ++finished;
        finishedTotal = result.total;
    }
    void OnDataCleared() override {}
    void OnSeriesWindowSelected(IGXSeriesWnd*) override {}
    void OnSeriesWindowMessage(IGXSeriesWnd*, IGXImageWnd*, UINT, WPARAM, LPARAM) override {}
};

// Lets unique_ptr free a control through the library's own release export rather than delete.
struct ControlDeleter
{
    void operator()(IGXImagora* control) const { ReleaseImagora(control); }
};
using Control = std::unique_ptr<IGXImagora, ControlDeleter>;

// Width, height and the count of pixels that are not black.
struct BitmapSummary
{
    int width = 0;
    int height = 0;
    int lit = 0;
};

// Reads the bitmap back through GetDIBits as a 32-bit DIB. The negative height asks for rows
// top-down. A null bitmap or a failed GetObjectW yields all zeros. The bitmap is not freed here,
// so the caller keeps ownership.
BitmapSummary Summarise(HBITMAP bitmap)
{
    BitmapSummary summary;
    BITMAP info{};
    if (!bitmap || !GetObjectW(bitmap, sizeof(info), &info))
        return summary;
    summary.width = info.bmWidth;
    summary.height = info.bmHeight;
    BITMAPINFO header{};
    header.bmiHeader.biSize = sizeof(header.bmiHeader);
    header.bmiHeader.biWidth = info.bmWidth;
    header.bmiHeader.biHeight = -info.bmHeight;
    header.bmiHeader.biPlanes = 1;
    header.bmiHeader.biBitCount = 32;
    std::vector<uint32_t> pixels(size_t(info.bmWidth) * size_t(info.bmHeight));
    HDC screen = GetDC(nullptr);
    GetDIBits(screen, bitmap, 0, UINT(info.bmHeight), pixels.data(), &header, DIB_RGB_COLORS);
    ReleaseDC(nullptr, screen);
    for (uint32_t pixel : pixels)
        summary.lit += (pixel & 0xFFFFFF) != 0;
    return summary;
}

// Counts every regular file under the folder, at any depth. Because every file is reported,
// non-DICOM ones included, this is the expected load total.
int FilesBelow(const std::string& folder)
{
    int count = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        count += entry.is_regular_file();
    return count;
}

TEST(EndToEnd, AFolderOfSeveralSeriesFillsTheFirstWindowWithItsFirstSeries)
{
    Watchdog watchdog(120000);
    const std::string folder = kTestFiles + "dicomdirtests";
    Recorder recorder;
    TestHost window(800, 600);
    Control control(CreateImagora());
    ASSERT_TRUE(control->Create(window.hwnd(), 0, 0, 800, 600, true));
    control->RegisterCallback(&recorder);
    ASSERT_TRUE(control->OpenFolder(folder.c_str(), -1));
    // The load is asynchronous, so messages are pumped until the single finish callback arrives.
    ASSERT_TRUE(PumpUntil([&] { return recorder.finished == 1; }));

    // Every file was reported once, in order, DICOMDIR files and the README included.
    const int files = FilesBelow(folder);
    EXPECT_EQ(recorder.total, files);
    EXPECT_EQ(recorder.finishedTotal, files);
    ASSERT_EQ(int(recorder.done.size()), files);
    for (int i = 0; i < files; ++i)
        EXPECT_EQ(recorder.done[size_t(i)], i + 1);

    // Window 0 holds exactly the objects of the first series loaded, in Instance Number order.
    IGXSeriesWnd* first = control->GetSeriesWindow(0);
    IGXDcmSeries* series = control->GetDataCenter()->FindSeries(recorder.firstSeries.c_str());
    ASSERT_NE(series, nullptr);
    // The objects are compared as sets, because their order is checked separately through Instance
    // Number.
    std::set<IGXDcmObject*> expected, shown;
    for (int i = 0; i < series->GetObjectCount(); ++i)
        expected.insert(series->GetObjectAt(i));
    // Starting at -1 lets any first Instance Number pass, and the test allows equal neighbours,
    // since it uses greater-or-equal rather than strictly greater.
    int previous = -1;
    for (int i = 0; i < first->GetImageObjectCount(); ++i) {
        IGXDcmObject* object = first->GetImageObject(i)->GetDcmObject();
        shown.insert(object);
        EXPECT_GE(object->GetInstanceNumber(), previous);
        previous = object->GetInstanceNumber();
    }
    EXPECT_EQ(shown, expected);
    EXPECT_GT(Summarise(control->CaptureToBitmap(1, nullptr)).lit, 1000);

    // Another series shown in a second window on request: the seven images of MR700.
    ASSERT_TRUE(control->SetLayout(1, 2));
    ASSERT_TRUE(control->SelectSeriesWindow(1));
    const char* other = "1.3.6.1.4.1.5962.1.1.0.0.0.1196533885.18148.0.118";
    ASSERT_TRUE(control->ShowSeries(other));
    ASSERT_EQ(control->GetSeriesWindow(1)->GetImageObjectCount(), 7);
    EXPECT_STREQ(control->GetSeriesWindow(1)->GetImageObject(0)->GetDcmObject()->GetSeriesInstanceUID(),
                 other);
    // TINY_ALPHA's fifty objects carry no pixel data: the series shows, with no image.
    ASSERT_TRUE(control->ShowSeries("1.2.826.0.1.3680043.8.498.73052100648462801855733330064330327590"));
    // ShowSeries still reports success, but a series without pixel data leaves the window empty.
    EXPECT_TRUE(control->GetSeriesWindow(1)->IsEmpty());
}

TEST(EndToEnd, CapturesTheChosenImageWindowSeriesWindowOrControl)
{
    TestHost window(800, 600);
    Control control(CreateImagora());
    ASSERT_TRUE(control->Create(window.hwnd(), 0, 0, 400, 300, true));
    ASSERT_TRUE(control->SetLayout(1, 2));

    // A non-null sentinel shows that a failed capture, with no image loaded, leaves the
    // out-parameter untouched.
    IGXImageObject* image = reinterpret_cast<IGXImageObject*>(1);
    EXPECT_EQ(control->CaptureToBitmap(0, &image), nullptr);
    EXPECT_EQ(image, reinterpret_cast<IGXImageObject*>(1));

    ASSERT_TRUE(control->OpenFile((kTestFiles + "CT_small.dcm").c_str(), 1));
    IGXSeriesWnd* series = control->GetSeriesWindow(1);
    RECT seriesRect{}, imageRect{};
    GetWindowRect(series->GetHWND(), &seriesRect);
    GetWindowRect(series->GetImageWindow(0)->GetHWND(), &imageRect);

    // Mode 0 captures an image window and reports the image it shows. The bitmap is two pixels
    // smaller than that window's rectangle in each direction.
    HBITMAP bitmap = control->CaptureToBitmap(0, &image);
    EXPECT_EQ(image, series->GetImageObject(0));
    const BitmapSummary imageShot = Summarise(bitmap);
    EXPECT_EQ(imageShot.width, imageRect.right - imageRect.left - 2);
    EXPECT_EQ(imageShot.height, imageRect.bottom - imageRect.top - 2);
    EXPECT_GT(imageShot.lit, 1000);
    DeleteObject(bitmap);

    // Mode 1 gives a bitmap as wide as series window 1, and mode 2 gives the whole 400 x 300
    // control.
    bitmap = control->CaptureToBitmap(1, nullptr);
    EXPECT_EQ(Summarise(bitmap).width, seriesRect.right - seriesRect.left);
    DeleteObject(bitmap);
    bitmap = control->CaptureToBitmap(2, nullptr);
    EXPECT_EQ(Summarise(bitmap).width, 400);
    EXPECT_EQ(Summarise(bitmap).height, 300);
    DeleteObject(bitmap);

    // Mode 3 yields no bitmap, yet it still reports the image object.
    image = nullptr;
    EXPECT_EQ(control->CaptureToBitmap(3, &image), nullptr);
    EXPECT_EQ(image, series->GetImageObject(0));

    // The clipboard receives a bitmap the size of the whole control, the same as mode 2.
    ASSERT_TRUE(control->CopyToClipboard());
    ASSERT_TRUE(OpenClipboard(nullptr));
    const BitmapSummary copied = Summarise(static_cast<HBITMAP>(GetClipboardData(CF_BITMAP)));
    CloseClipboard();
    EXPECT_EQ(copied.width, 400);
    EXPECT_EQ(copied.height, 300);
}

TEST(EndToEnd, PalettesGoToTheSelectedWindowOnly)
{
    TestHost window(800, 600);
    Control control(CreateImagora());
    ASSERT_TRUE(control->Create(window.hwnd(), 0, 0, 400, 300, true));
    ASSERT_TRUE(control->SetLayout(1, 2));
    ASSERT_TRUE(control->OpenFile((kTestFiles + "CT_small.dcm").c_str(), 0));
    ASSERT_TRUE(control->OpenFile((kTestFiles + "MR_small.dcm").c_str(), 1));
    ASSERT_TRUE(control->SelectSeriesWindow(1));
    // The palette goes only to the selected window 1, and an unknown name is refused. Window 0
    // keeps kyGrayscale.
    EXPECT_TRUE(control->SetColorPalette("kyPET"));
    EXPECT_FALSE(control->SetColorPalette("kyNoSuchPalette"));
    const auto palette = [&](int window) {
        return std::string(control->GetSeriesWindow(window)
                               ->GetImageObject(0)
                               ->GetImagePresentationState()
                               .paletteName.c_str());
    };
    EXPECT_EQ(palette(1), "kyPET");
    EXPECT_EQ(palette(0), "kyGrayscale");
    // The window width of 400 reaches only the selected window's image.
    control->WW(40, 400);
    EXPECT_EQ(control->GetSeriesWindow(1)->GetImageObject(0)->GetImagePresentationState().windowWidth, 400);
    EXPECT_NE(control->GetSeriesWindow(0)->GetImageObject(0)->GetImagePresentationState().windowWidth, 400);
}

TEST(EndToEnd, TwoControlsLiveApart)
{
    TestHost window(800, 600);
    IGXImagora* first = CreateImagora();
    // The two controls come from separate exports and each has its own data center. Each must be
    // freed through its matching release call, as on the lines below.
    IGXImagora* second = CreateImagora_C();
    ASSERT_TRUE(first->Create(window.hwnd(), 0, 0, 300, 300, true));
    ASSERT_TRUE(second->Create(window.hwnd(), 400, 0, 300, 300, true));
    EXPECT_NE(first->GetDataCenter(), second->GetDataCenter());
    ASSERT_TRUE(first->OpenFile((kTestFiles + "CT_small.dcm").c_str(), 0));
    ASSERT_TRUE(second->OpenFile((kTestFiles + "MR_small.dcm").c_str(), 0));
    EXPECT_EQ(first->GetDataCenter()->GetStudyCount(), 1);
    EXPECT_EQ(second->GetDataCenter()->GetStudyCount(), 1);

    ReleaseImagora(first);
    // Null is passed to both release exports, and the second control is still checked afterwards.
    ReleaseImagora(nullptr);
    ReleaseImagora_C(nullptr);
    // The second control still draws its image, with GDI+ of its own.
    RedrawWindow(second->GetHWND(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    EXPECT_GT(Summarise(second->CaptureToBitmap(0, nullptr)).lit, 1000);
    ReleaseImagora_C(second);
}

TEST(EndToEnd, TheForegroundTextIsDrawnUntilItIsEmptied)
{
    TestHost window(800, 600);
    Control control(CreateImagora());
    ASSERT_TRUE(control->Create(window.hwnd(), 0, 0, 400, 300, true));
    ASSERT_TRUE(control->OpenFile((kTestFiles + "CT_small.dcm").c_str(), 0));
    const auto shot = [&] {
        RedrawWindow(control->GetHWND(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        return CaptureClient(control->GetHWND()).pixels;
    };
    const std::vector<uint32_t> plain = shot();
    char text[] = "NOT FOR DIAGNOSIS";
    // SetForegroundText is a free function, not a member of the control. It takes a non-const char
    // buffer, hence the arrays.
    SetForegroundText(text);
    EXPECT_NE(shot(), plain);
    char empty[] = "";
    SetForegroundText(empty);
    // Emptying the text restores exactly the pixels captured before any text was set. Each shot
    // forces a full redraw of the control and its children first.
    EXPECT_EQ(shot(), plain);
}

} // namespace
