#pragma once
// A 3D and MPR view control in a shown host window, a host callback that records what it
// hears, and loading that serves messages until the control has handled the request.
#include "LoaderFixture.h"
#include "MessageWindow.h"
#include "TestHost.h"
#include "VolumeSeries.h"
#include "view3d/control/GXVisualWindow.h"

#include <DcmImageInputData.h>
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <vector>

inline bool operator==(const V3PalettePoint& a, const V3PalettePoint& b)
{
    return a.ctValue == b.ctValue && a.color == b.color && a.opacity == b.opacity;
}

class HostEvents : public IGXVisualCtrlCallback
{
  public:
    std::vector<float> pathThicknesses;
    int fourDReady = 0;

    void OnReservedEvent() override {}
    void OnPathUpdated(float thickness) override { pathThicknesses.push_back(thickness); }
    void On4DReady() override { ++fourDReady; }
};

// Counts the finished events of a data center. Registered after the control, it hears each
// event once the control's window has handled it.
class FinishedEvents : public IGXDcmDataCenterCallback
{
  public:
    std::atomic<int> count{0};
    void OnLoadProgress(const GXLoadProgress&) override {}
    void OnLoadFinished(const GXLoadProgress&) override { ++count; }
    void OnCleared() override {}
};

// A window's rectangle in the client coordinates of its parent.
inline PaneRect PlacedRect(HWND window)
{
    RECT r{};
    GetWindowRect(window, &r);
    MapWindowPoints(nullptr, GetParent(window), reinterpret_cast<POINT*>(&r), 2);
    return {int(r.left), int(r.top), int(r.right - r.left), int(r.bottom - r.top)};
}

inline bool operator==(const PaneRect& a, const PaneRect& b)
{
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

inline std::ostream& operator<<(std::ostream& out, const PaneRect& r)
{
    return out << "(" << r.x << ", " << r.y << ", " << r.width << ", " << r.height << ")";
}

class VisualCtrlTest : public ::testing::Test
{
  protected:
    // Small windows keep every render of the 3D engine cheap.
    void Create(int width, int height)
    {
        ASSERT_TRUE(control.Create(host.hwnd(), 0, 0, width, height));
        control.RegisterCallback(&events);
        control.GetDataCenter()->RegisterCallback(&finished);
    }
    // Opens the files and serves messages until the finished main request was handled.
    void Load(const std::vector<std::string>& paths)
    {
        const int before = finished.count;
        ASSERT_TRUE(control.OpenFiles(PathArray(paths)));
        ASSERT_TRUE(PumpUntil([&] { return finished.count > before; }));
    }
    // Serves messages until both 4D workers of the control (the test's own unless given)
    // have published the passes of their newest requests; false after the limit of PumpUntil.
    bool WaitForNewest4DPasses() { return WaitForNewest4DPasses(control); }
    static bool WaitForNewest4DPasses(GXVisualWindow& of)
    {
        MPRBuilder& mpr = of.GetMPRBuilder();
        VRBuilder& vr = of.GetVRBuilder();
        return PumpUntil([&] {
            return mpr.GetWorker4D().PublishedRequest() == mpr.GetRequestCounter() &&
                   vr.GetWorker4D().PublishedRequest() == vr.GetRenderCounter();
        });
    }
    // PROGRAMDATA of the test's own, so that phase files are counted here; given back afterwards.
    void RedirectProgramData()
    {
        DWORD length = GetEnvironmentVariableA("PROGRAMDATA", savedProgramData, MAX_PATH);
        hadProgramData = length > 0 && length < MAX_PATH;
        programData = folder.File("programdata");
        std::filesystem::create_directories(programData);
        SetEnvironmentVariableA("PROGRAMDATA", programData.c_str());
    }
    void TearDown() override
    {
        if (!programData.empty())
            SetEnvironmentVariableA("PROGRAMDATA", hadProgramData ? savedProgramData : nullptr);
    }
    // Files left in the phase store.
    int PhaseFileCount() const
    {
        const std::filesystem::path store = std::filesystem::path(programData) / "OrvaViewer";
        int count = 0;
        std::error_code ignored;
        for (auto it = std::filesystem::directory_iterator(store, ignored);
             it != std::filesystem::directory_iterator(); ++it)
            ++count;
        return count;
    }

    TestFolder folder;
    std::string programData;
    char savedProgramData[MAX_PATH] = {};
    bool hadProgramData = false;
    TestHost host{960, 680};
    HostEvents events;
    FinishedEvents finished; // outlives the control, whose data center tells it of the clear
    GXVisualWindow control;
};

// A plane image's pixels.
inline std::vector<int16_t> PlanePixels(GXImageObjectEx* plane)
{
    DcmImageInputData* data = plane ? plane->GetOriginalImagePixelData() : nullptr;
    if (!data || !data->buffer)
        return {};
    const auto* pixels = reinterpret_cast<const int16_t*>(data->buffer);
    return std::vector<int16_t>(pixels, pixels + size_t(data->rows) * data->columns);
}

// The VR image's pixels.
inline std::vector<uint32_t> VRPixels(VRBuilder& builder)
{
    DcmImageInputData* data = builder.GetImage() ? builder.GetImage()->GetOriginalImagePixelData() : nullptr;
    if (!data || !data->buffer || data->kind != DcmImageARGB)
        return {};
    const auto* pixels = reinterpret_cast<const uint32_t*>(data->buffer);
    return std::vector<uint32_t>(pixels, pixels + size_t(data->rows) * data->columns);
}
