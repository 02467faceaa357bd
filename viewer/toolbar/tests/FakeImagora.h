/*
 * Test doubles for the 2D control and its series window. Both append each command they receive, as
 * text, to one shared vector, so a test can compare the exact sequence of calls across control and
 * window. State queries answer from public fields that the test sets. Methods that are not
 * recorded do nothing and return fixed values.
 */
#pragma once
// A 2D control that only records the calls it receives, as text ("WW(-500,1500)"),
// with a series window that records its own calls into the same list.
#include <IGXImagora.h>
#include <IGXSeriesWnd.h>

#include <string>
#include <vector>

class FakeSeriesWnd : public IGXSeriesWnd
{
  public:
    // Holds a reference, so the vector must outlive the window; FakeImagora's window0 binds to
    // that object's own calls member.
    explicit FakeSeriesWnd(std::vector<std::string>& calls) : calls_(calls) {}
    // Set by tests. imageCount drives GetImageObjectCount and IsEmpty; e.g. 0 makes the toolbar's
    // CurrentSeriesWindow pass over a selected window0.
    bool selected = false;
    int imageCount = 0;

    HWND GetHWND() const override { return nullptr; }
    bool SetLayout(int, int) override { return true; }
    int GetImageWindowCount() override { return 0; }
    // Both return null, so with this fake the toolbar's CurrentImagePath always gives an empty
    // path.
    IGXImageWnd* GetImageWindow(int) override { return nullptr; }
    int GetImageObjectCount() override { return imageCount; }
    IGXImageObject* GetImageObject(int) override { return nullptr; }
    GXArray<IGXImageObject*> GetSelectedImageObjects() override { return {}; }
    void Clear() override {}
    // Recorded with a "Series." prefix, so calls from the window and from the control can be told
    // apart in the shared list.
    void SetSelected(bool value) override
    {
        selected = value;
        calls_.push_back(value ? "Series.SetSelected(1)" : "Series.SetSelected(0)");
    }
    bool IsSelected() override { return selected; }
    bool IsEmpty() override { return imageCount == 0; }
    void FirstPage() override {}
    void LastPage() override {}
    void NextPage() override {}
    void PreviousPage() override {}
    void ShowScrollbar(bool) override {}
    void ShowSelectedBorder(bool) override {}
    void Reset() override {}
    void Zoom(float) override {}
    void Rotate(bool) override {}
    void FlipX() override {}
    void FlipY() override {}
    void Pan(float, float) override {}
    void Inverse() override {}
    bool SetColorPalette(const char*) override { return false; }
    void SetColorPalette(GXColorPalette) override {}
    void WW(double, double) override {}
    void ResetWW() override {}
    void ResetTransfer() override {}
    void SetMouseMode2D(GXMouseMode2D) override {}
    // No mode is tracked; the value cast from 0 is always returned.
    GXMouseMode2D GetMouseMode2D() override { return GXMouseMode2D(0); }
    void DeleteAllGraphics() override {}
    bool CopyToClipboard() override
    {
        calls_.push_back("Series.CopyToClipboard");
        return true;
    }
    void ShowOverInfo(bool) override {}
    void HidePatientData(bool) override {}

  private:
    std::vector<std::string>& calls_;
};

class FakeImagora : public IGXImagora
{
  public:
    std::vector<std::string> calls;
    // calls is declared first, so it is constructed before window0 takes a reference to it.
    FakeSeriesWnd window0{calls};
    bool hasSelection = false; // GetSelectedSeriesWindow gives window0
    // Set by HidePatientData and returned by IsHidePatientData, so the toolbar's read-back after a
    // hide sees the new value.
    bool patientDataHidden = false;

    HWND Create(HWND, int, int, int, int, bool) override { return nullptr; }
    HWND GetHWND() override { return nullptr; }
    void Show(bool) override {}
    bool Move(int, int, int, int) override { return true; }
    bool SetLayout(int rows, int columns) override
    {
        Record("SetLayout(" + std::to_string(rows) + "," + std::to_string(columns) + ")");
        return true;
    }
    bool OpenFolder(const char* folder, int windowIndex) override
    {
        Record(std::string("OpenFolder(") + folder + "," + std::to_string(windowIndex) + ")");
        return true;
    }
    bool OpenFiles(const GXArray<GXString>& paths) override
    {
        std::string text = "OpenFiles(";
        for (int i = 0; i < paths.GetLength(); ++i)
            text += (i ? "|" : "") + std::string(paths.GetValue(i).c_str());
        Record(text + ")");
        return true;
    }
    bool OpenFile(const char*, int) override { return false; }
    bool ShowSeries(const char*) override { return false; }
    void Clear() override { Record("Clear"); }
    int GetSeriesWindowCount() override { return 1; }
    // Only index 0 exists, matching GetSeriesWindowCount's 1; any other index gives null.
    IGXSeriesWnd* GetSeriesWindow(int index) override { return index == 0 ? &window0 : nullptr; }
    IGXSeriesWnd* GetSelectedSeriesWindow() override { return hasSelection ? &window0 : nullptr; }
    bool SelectSeriesWindow(int) override { return false; }
    void ShowSelectionFrame(bool) override {}
    void ShowImageSelectedBorder(bool) override {}
    void SetDataCenter(IGXDcmDataCenter*) override {}
    IGXDcmDataCenter* GetDataCenter() override { return nullptr; }
    void RegisterCallback(IGXViewerCtrlCallback*) override {}
    void UnRegisterCallback(IGXViewerCtrlCallback*) override {}
    void Reset() override { Record("Reset"); }
    void Zoom(float) override { Record("Zoom"); }
    // Rotate(1) is anticlockwise; e.g. the rotate button's default action records Rotate(1).
    void Rotate(bool anticlockwise) override { Record(anticlockwise ? "Rotate(1)" : "Rotate(0)"); }
    void FlipX() override { Record("FlipX"); }
    void FlipY() override { Record("FlipY"); }
    void Pan(float, float) override { Record("Pan"); }
    void Inverse() override { Record("Inverse"); }
    bool SetColorPalette(const char* name) override
    {
        Record(std::string("SetColorPalette(") + name + ")");
        return true;
    }
    void SetColorPalette(GXColorPalette palette) override
    {
        // The palette is recorded as the integer value of its enum.
        Record("SetColorPalette(" + std::to_string(int(palette)) + ")");
    }
    void WW(double centre, double width) override
    {
        // Centre and width are truncated to int, e.g. WW(40.0, 350.0) records "WW(40,350)".
        Record("WW(" + std::to_string(int(centre)) + "," + std::to_string(int(width)) + ")");
    }
    void ResetWW() override { Record("ResetWW"); }
    void ResetTransfer() override { Record("ResetTransfer"); }
    void SetMouseMode2D(GXMouseMode2D mode) override
    {
        // The mode is recorded as its integer, so tests compare against the enum's value.
        Record("SetMouseMode2D(" + std::to_string(int(mode)) + ")");
    }
    GXMouseMode2D GetMouseMode2D() override { return GXMouseMode2D(0); }
    bool ReservedCheck(unsigned int) override { return false; }
    void ShowOverInfo(bool show) override { Record(show ? "ShowOverInfo(1)" : "ShowOverInfo(0)"); }
    void* ReservedLookup(unsigned int) override { return nullptr; }
    void ReservedNotify(unsigned int, unsigned int) override {}
    void SetReservedFlag(bool) override {}
    void DeleteAllGraphics() override { Record("DeleteAllGraphics"); }
    bool CopyToClipboard() override
    {
        Record("CopyToClipboard");
        return true;
    }
    HBITMAP CaptureToBitmap(int, IGXImageObject**) override { return nullptr; }
    void HidePatientData(bool hide) override
    {
        // The state changes before the call is recorded, so IsHidePatientData already sees it
        // during the same toolbar command.
        patientDataHidden = hide;
        Record(hide ? "HidePatientData(1)" : "HidePatientData(0)");
    }
    bool IsHidePatientData() override { return patientDataHidden; }
    void SetSelectionFrameColor(unsigned long) override {}

  private:
    // Every control call is recorded through here; the series window pushes into the same vector
    // directly.
    void Record(std::string call) { calls.push_back(std::move(call)); }
};
