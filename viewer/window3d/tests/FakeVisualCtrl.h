/*
 * A recording IGXVisualCtrl for tests. The methods the window and toolbar drive push a text form
 * of each call into calls through Record, and some of them keep state in public fields that tests
 * preset or read. Methods the tests leave alone return fixed values (false, null, 0 or -1) and
 * record nothing. The fake owns the STATIC child made by Create and destroys it with itself.
 */
#pragma once
// A 3D control that records the calls it receives, as text ("SetLayout(1)"), and keeps
// the few states the toolbar asks about: layout, planes shown in 3D, GPU support.
#include <IGXVisualCtrl.h>

#include <string>
#include <vector>

// Every field is public, so a test or a factory setup can preset it before the window uses the
// control.
class FakeVisualCtrl : public IGXVisualCtrl
{
  public:
    // The calls in the order received; Window3DFixture moves the creation calls out and clears
    // this list.
    std::vector<std::string> calls;
    // The value last given to SetLayout, which GetLayout returns; 0 before any call.
    int layout = 0;
    // Five entries, so plane numbers 1 to 3 index the array directly.
    bool planes[5] = {}; // by plane number
    // The answer of SupportGPU; together with gpuRefused it decides what SetGPUEnabled(true)
    // achieves.
    bool gpuSupported = false;
    bool gpuEnabled = false;
    bool gpuRefused = false; // SetGPUEnabled(true) fails as an engine without a device would
    // Makes Create return null without a window, so Window3D::OnCreate fails.
    bool createFails = false;
    bool patientDataHidden = false;
    // The STATIC child made by Create; it stays null until then, or when creation fails.
    HWND window = nullptr;
    // Every registered callback, duplicates included; UnRegisterCallback removes nothing.
    std::vector<IGXVisualCtrlCallback*> callbacks;
    // The paths from OpenFiles and from Open4DFiles; each call replaces the earlier list.
    std::vector<std::string> files, phaseFiles;
    // Set when the control is released; the fake then stays alive for the test to read.
    bool released = false;

    ~FakeVisualCtrl() override;

    HWND Create(HWND parent, int x, int y, int width, int height) override;
    bool Move(int x, int y, int width, int height) override;
    bool OpenFolder(const char*) override { return false; }
    bool OpenFiles(const GXArray<GXString>& paths) override;
    bool Open4DFiles(const GXArray<GXString>& paths) override;
    // The comma expression records the call, then returns false.
    bool Play4D() override { return Record("Play4D"), false; }
    bool Stop4D() override { return Record("Stop4D"), false; }
    void Clear() override { Record("Clear"); }
    void RotateH(float) override {}
    void RotateV(float) override {}
    void RotateToSagittal() override { Record("RotateToSagittal"); }
    void RotateToCoronal() override { Record("RotateToCoronal"); }
    void RotateToAxial() override { Record("RotateToAxial"); }
    void RotateToZ() override {}
    void RotateToX() override {}
    void RotateToY() override {}
    void RotateToBack() override { Record("RotateToBack"); }
    void Step(float) override {}
    void SetViewAngle(float) override {}
    void SetVROption(int) override {}
    void SetVRPreset(int preset) override { Record("SetVRPreset(" + std::to_string(preset) + ")"); }
    void SetVRPalette(const V3Palette*, bool) override {}
    bool GetVRPalette(V3Palette&) override { return false; }
    void SetRenderType(int) override {}
    // int() truncates toward zero, so 89.9 degrees records "RotateScreen(89)".
    void RotateScreen(float degrees) override
    {
        Record("RotateScreen(" + std::to_string(int(degrees)) + ")");
    }
    void SetViewMode(int) override {}
    // The view mode is always 1, whatever SetViewMode was given.
    int GetViewMode() override { return 1; }
    void SetLayout(int value) override
    {
        layout = value;
        Record("SetLayout(" + std::to_string(value) + ")");
    }
    int GetLayout() override { return layout; }
    void SetMouseMode2D(int) override {}
    void SetMouseLeft(const char*) override {}
    // The name is appended to a std::string, so it must not be null.
    void SetMouseLeft3D(const char* name) override { Record(std::string("SetMouseLeft3D(") + name + ")"); }
    void SetImagingMode(int) override {}
    void DeleteAllGraphics() override {}
    Engine3D* GetEngine3D() override { return nullptr; }
    HBITMAP CaptureToBitmap(int) override { return nullptr; }
    void CopyToClipboard(bool whole) override { Record(whole ? "CopyToClipboard(1)" : "CopyToClipboard(0)"); }
    void ShowOverInfo(bool show) override { Record(show ? "ShowOverInfo(1)" : "ShowOverInfo(0)"); }
    void Show3DMPR(bool show) override { Record(show ? "Show3DMPR(1)" : "Show3DMPR(0)"); }
    void ShowAllPlanesIn3D(bool show) override;
    void ShowPlaneIn3D(int plane, bool show) override;
    // An out-of-range plane gives false without reading the array.
    bool IsPlaneShownIn3D(int plane) override { return plane >= 1 && plane <= 3 && planes[plane]; }
    void Show3DBox(bool show) override { Record(show ? "Show3DBox(1)" : "Show3DBox(0)"); }
    void ResetVisibleBox() override { Record("ResetVisibleBox"); }
    void ShowMPRCross(bool show) override { Record(show ? "ShowMPRCross(1)" : "ShowMPRCross(0)"); }
    int GetImageCount() override { return 0; }
    IGXDcmObject* GetImage(int) override { return nullptr; }
    IGXImageObject* GetImageObject(int) override { return nullptr; }
    int AddSlices(int) override { return -1; }
    bool AddSlices(const GXArray<GXString>&) override { return false; }
    bool SetSlicesTitle(int, const char*) override { return false; }
    void DeleteAllSlices() override {}
    void SetPathRenderMode(int) override {}
    int GetPathRenderMode() override { return 0; }
    bool SupportGPU() override { return gpuSupported; }
    bool SetGPUEnabled(bool enable) override;
    bool IsGPUEnabled() override { return gpuEnabled; }
    // ResetCut records the call and reports success.
    bool ResetCut() override { return Record("ResetCut"), true; }
    void SetPlaneRenderMode(int, int) override {}
    int GetPlaneRenderMode(int) override { return 0; }
    void SetSlabThickness(int, float) override {}
    float GetSlabThickness(int) override { return 0; }
    void SetSliceStep(int, float) override {}
    float GetSliceStep(int) override { return 0; }
    void ExportSeries(int, float, std::vector<GXDcmFile*>&) override {}
    void SetWindowLevel(double, double) override {}
    void ResetWindowLevel() override {}
    void ResetMPR() override {}
    bool SetColorPalette(const char*) override { return false; }
    void SetColorPalette(GXColorPalette) override {}
    bool SetVRColorPalette(const char*) override { return false; }
    void SetVRColorPalette(int) override {}
    void RegisterCallback(IGXVisualCtrlCallback* callback) override;
    void UnRegisterCallback(IGXVisualCtrlCallback*) override {}
    void HidePatientData(bool hide) override
    {
        patientDataHidden = hide;
        Record(hide ? "HidePatientData(1)" : "HidePatientData(0)");
    }
    bool IsHidePatientData() override { return patientDataHidden; }

  private:
    // The text is taken by value and moved into the list.
    void Record(std::string call) { calls.push_back(std::move(call)); }
};
