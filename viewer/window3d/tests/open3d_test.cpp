// The main toolbar's 3D button on generated series loaded by the real 2D control: the
// files of the shown series, and of its phases when it carries a Stack ID; and the main
// window closing every 3D window when it goes.
#include <windows.h>
#include <shellapi.h>

#include "GeneratedImage.h"
#include "MainWindow.h"
#include "TempFolder.h"
#include "ToolbarFixture.h"
#include "ViewerTestUtil.h"
#include "Window3DFixture.h"

#include <IGXDcmDataCenter.h>
#include <IGXDcmSeries.h>
#include <IGXDcmStudy.h>
#include <IGXImagora.h>
#include <IGXViewerCtrlCallback.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

using Names = std::vector<std::string>;

const std::string kStudy = "1.2.826.0.1.3680043.9.7433.20";
const std::string kOtherStudy = "1.2.826.0.1.3680043.9.7433.21";

// One generated series: its files as name -> Instance Number.
struct SeriesPlan
{
    std::string study;
    std::string uid;
    const char* stackID; // null: none
    std::vector<std::pair<std::string, int>> files;
};

// Series A is shown; B and C are its phases (B's files numbered against their names);
// D has one image fewer, E another Stack ID, F lies in another study, G has no Stack ID.
const SeriesPlan kPlans[] = {
    {kStudy, kStudy + ".1", "1", {{"a_3.dcm", 1}, {"a_1.dcm", 2}, {"a_2.dcm", 3}}},
    {kStudy, kStudy + ".2", "1", {{"b_1.dcm", 3}, {"b_2.dcm", 2}, {"b_3.dcm", 1}}},
    {kStudy, kStudy + ".3", "1", {{"c_1.dcm", 1}, {"c_2.dcm", 2}, {"c_3.dcm", 3}}},
    {kStudy, kStudy + ".4", "1", {{"d_1.dcm", 1}, {"d_2.dcm", 2}}},
    {kStudy, kStudy + ".5", "2", {{"e_1.dcm", 1}, {"e_2.dcm", 2}, {"e_3.dcm", 3}}},
    {kOtherStudy, kOtherStudy + ".6", "1", {{"f_1.dcm", 1}, {"f_2.dcm", 2}, {"f_3.dcm", 3}}},
    {kStudy, kStudy + ".7", nullptr, {{"g_1.dcm", 1}, {"g_2.dcm", 2}, {"g_3.dcm", 3}}},
};

std::string NameOf(const std::string& path)
{
    return path.substr(path.find_last_of("/\\") + 1);
}

Names NamesOf(const std::vector<std::string>& paths)
{
    Names names;
    for (const std::string& path : paths)
        names.push_back(NameOf(path));
    return names;
}

struct ControlDeleter
{
    void operator()(IGXImagora* control) const { ReleaseImagora(control); }
};

class ThreeDButton : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        for (const SeriesPlan& plan : kPlans) {
            int sop = 0;
            for (const auto& [name, number] : plan.files) {
                GeneratedImage image;
                image.studyInstanceUID = plan.study;
                image.seriesInstanceUID = plan.uid;
                image.sopInstanceUID = plan.uid + "." + std::to_string(++sop);
                image.instanceNumber = number;
                image.FillPixels();
                const char* stackID = plan.stackID;
                image.extra = [stackID](DcmDataset& d) {
                    if (stackID)
                        d.putAndInsertString(DCM_StackID, stackID);
                };
                ASSERT_TRUE(image.Save(Narrow(folder_ / std::wstring(name.begin(), name.end()))));
            }
        }
        host_ = CreateWindowExW(0, L"STATIC", L"", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 0, 0, 400, 300,
                                nullptr, nullptr, nullptr, nullptr);
        control_.reset(CreateImagora());
        ASSERT_NE(control_->Create(host_, 0, 0, 400, 300, true), nullptr);
        control_->RegisterCallback(&counter_);
        ASSERT_TRUE(control_->OpenFolder(Narrow(folder_.Path()).c_str(), -1));
        ASSERT_TRUE(PumpUntil([this] { return counter_.finished > 0; }));
        toolbar_ = std::make_unique<ToolbarFixture>(control_.get());
        toolbar_->bar().SetVisualCtrlFactory(controls_.Factory());
        toolbar_->bar().EnableButtons(true);
    }
    void TearDown() override
    {
        Window3D::CloseAll();
        toolbar_.reset();
        control_->UnRegisterCallback(&counter_);
        control_.reset();
        DestroyWindow(host_);
        Pump();
    }

    // Clicks the 3D button with the series shown; the new window's control.
    FakeVisualCtrl& Open3DOn(const std::string& seriesUID)
    {
        EXPECT_TRUE(control_->ShowSeries(seriesUID.c_str()));
        Pump();
        const int before = controls_.Count();
        toolbar_->Click(L"3DBtn");
        EXPECT_EQ(controls_.Count(), before + 1);
        return controls_.At(controls_.Count() - 1);
    }

    // The position of a series in its study, as the data center keeps them.
    int SeriesIndex(const std::string& uid)
    {
        IGXDcmStudy* study = control_->GetDataCenter()->FindStudy(kStudy.c_str());
        for (int i = 0; study && i < study->GetSeriesCount(); ++i)
            if (uid == study->GetSeriesAt(i)->GetSeriesInstanceUID())
                return i;
        return -1;
    }

    TempFolder folder_;
    HWND host_ = nullptr;
    FinishCounter counter_;
    std::unique_ptr<IGXImagora, ControlDeleter> control_;
    std::unique_ptr<ToolbarFixture> toolbar_;
    FakeControls controls_;
};

} // namespace

TEST_F(ThreeDButton, OpensTheShownSeriesSortedAndItsPhasesInStudyOrder)
{
    FakeVisualCtrl& control = Open3DOn(kPlans[0].uid);
    EXPECT_EQ(NamesOf(control.files), (Names{"a_1.dcm", "a_2.dcm", "a_3.dcm"}));
    EXPECT_TRUE(std::is_sorted(control.files.begin(), control.files.end()));

    // Each phase's files in Instance Number order; the phases as the study lists them.
    const Names b{"b_3.dcm", "b_2.dcm", "b_1.dcm"}, c{"c_1.dcm", "c_2.dcm", "c_3.dcm"};
    ASSERT_GE(SeriesIndex(kPlans[1].uid), 0);
    ASSERT_GE(SeriesIndex(kPlans[2].uid), 0);
    Names phases = SeriesIndex(kPlans[1].uid) < SeriesIndex(kPlans[2].uid) ? b : c;
    const Names& second = phases == b ? c : b;
    phases.insert(phases.end(), second.begin(), second.end());
    EXPECT_EQ(NamesOf(control.phaseFiles), phases);
    EXPECT_EQ(control.calls.back(), "Open4DFiles");
    EXPECT_EQ(Window3D::GetOpenCount(), 1);
}

TEST_F(ThreeDButton, SeriesWithoutPhasesOpenWithoutA4DList)
{
    struct Case
    {
        const SeriesPlan& plan;
        Names files;
    };
    const Case cases[] = {
        {kPlans[3], {"d_1.dcm", "d_2.dcm"}},            // no other series of two images
        {kPlans[4], {"e_1.dcm", "e_2.dcm", "e_3.dcm"}}, // alone with its Stack ID
        {kPlans[5], {"f_1.dcm", "f_2.dcm", "f_3.dcm"}}, // alone in its study
        {kPlans[6], {"g_1.dcm", "g_2.dcm", "g_3.dcm"}}, // no Stack ID
    };
    for (const Case& c : cases) {
        FakeVisualCtrl& control = Open3DOn(c.plan.uid);
        EXPECT_EQ(NamesOf(control.files), c.files) << c.plan.uid;
        EXPECT_TRUE(control.phaseFiles.empty()) << c.plan.uid;
        EXPECT_EQ(control.calls.back(), "OpenFiles") << c.plan.uid;
    }
}

TEST_F(ThreeDButton, WithNothingShownTheWindowOpensOnAnEmptyList)
{
    control_->Clear();
    Pump();
    toolbar_->Click(L"3DBtn");
    ASSERT_EQ(controls_.Count(), 1);
    EXPECT_TRUE(controls_.At(0).files.empty());
    EXPECT_EQ(controls_.At(0).calls.back(), "OpenFiles");
}

TEST(MainWindowAnd3D, DestroyingTheMainWindowClosesEvery3DWindow)
{
    FakeControls controls;
    CMainWindow main;
    ASSERT_NE(main.CreateMain(), nullptr);
    ViewerToolBar& toolbar = main.GetToolBar();
    toolbar.SetVisualCtrlFactory(controls.Factory());
    toolbar.EnableButtons(true);
    toolbar.GetPaintManager().EnsureLayout();
    const POINT button = Center(toolbar.GetPaintManager().FindControl(L"3DBtn"));
    Click(toolbar.GetHWND(), button);
    Click(toolbar.GetHWND(), button);
    ASSERT_EQ(controls.Count(), 2);
    EXPECT_EQ(Window3D::GetOpenCount(), 2);

    DestroyWindow(main);
    Pump();
    EXPECT_EQ(Window3D::GetOpenCount(), 0);
    EXPECT_TRUE(controls.At(0).released);
    EXPECT_TRUE(controls.At(1).released);
}

TEST_F(ThreeDButton, HiddenPatientDataIsHiddenInEvery3DWindowOpenedBeforeOrAfter)
{
    FakeVisualCtrl& before = Open3DOn(kPlans[6].uid);
    EXPECT_FALSE(before.patientDataHidden);

    toolbar_->Click(L"tagBtn", Where::MenuPart, L"Hide Patient Data");
    ASSERT_TRUE(control_->IsHidePatientData());
    EXPECT_TRUE(before.patientDataHidden);
    // A window opened while hidden is told before it loads anything.
    FakeVisualCtrl& after = Open3DOn(kPlans[6].uid);
    EXPECT_TRUE(after.patientDataHidden);
    const auto hide = std::find(after.calls.begin(), after.calls.end(), "HidePatientData(1)");
    EXPECT_LT(hide, std::find(after.calls.begin(), after.calls.end(), "OpenFiles"));

    toolbar_->Click(L"tagBtn", Where::MenuPart, L"Hide Patient Data");
    ASSERT_FALSE(control_->IsHidePatientData());
    EXPECT_FALSE(before.patientDataHidden);
    EXPECT_FALSE(after.patientDataHidden);
}
