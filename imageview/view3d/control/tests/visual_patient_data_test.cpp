// Patient data in the corner texts of the 3D and MPR view: masked in every pane as the 2D
// view masks it, whether hidden before the windows are made or while they show a volume.
#include "VisualFixture.h"

#include "view2d/plugins2d/GXPluginInfo.h"

#include <GXPluginMgr.h>

#include <string>
#include <vector>

namespace {

// The default corner layout opens the top-left corner with name, ID, then birth date and sex.
// The planes carry no birth date; hidden, its mask shows all the same, as in the 2D view.
const std::wstring shownPatient = L"Doe Jane\n\rID-4711 F\n\r";
const std::wstring maskedPatient = L"***\n\r***\n\r*** *\n\r";

class VisualPatientDataTest : public VisualCtrlTest
{
  protected:
    void LoadPatientSeries()
    {
        std::vector<SliceRecipe> slices;
        for (int i = 0; i < 4; ++i) {
            slices.push_back({i + 1, {0.0, 0.0, 2.0 * i}, 8, 8});
            slices.back().change = [](DcmDataset& d) {
                d.putAndInsertString(DCM_PatientName, "Doe^Jane");
                d.putAndInsertString(DCM_PatientID, "ID-4711");
                d.putAndInsertString(DCM_PatientSex, "F");
            };
        }
        Load(WriteSlices(folder, slices));
        ASSERT_NE(control.GetVRBuilder().GetImage(), nullptr);
    }
    // The top-left corner text of each pane that shows an image, as its last paint built it.
    std::vector<std::wstring> TopLeftTexts()
    {
        std::vector<std::wstring> texts;
        for (GXImageWindow* window : {static_cast<GXImageWindow*>(control.GetAxialWindow()),
                                      static_cast<GXImageWindow*>(control.GetSagittalWindow()),
                                      static_cast<GXImageWindow*>(control.GetCoronalWindow()),
                                      static_cast<GXImageWindow*>(control.GetVolumeWindow())}) {
            RedrawWindow(window->GetWindow(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
            auto* info = dynamic_cast<GXPluginInfo*>(window->GetPluginMgr()->GetPlugin("OVERINFO"));
            texts.push_back(info ? info->GetLeftTopText() : L"no corner text");
        }
        return texts;
    }
    // Every pane opens with these patient lines; what follows them is the same as when shown.
    void ExpectPatientLines(const std::wstring& patient, const std::vector<std::wstring>& shown)
    {
        const std::vector<std::wstring> texts = TopLeftTexts();
        ASSERT_EQ(texts.size(), shown.size());
        for (size_t i = 0; i < texts.size(); ++i) {
            EXPECT_EQ(texts[i].substr(0, patient.size()), patient) << "pane " << i;
            EXPECT_EQ(texts[i].substr(std::min(patient.size(), texts[i].size())), shown[i].substr(shownPatient.size()))
                << "pane " << i;
        }
    }
};

TEST_F(VisualPatientDataTest, HidingWhileAVolumeIsShownMasksEveryPaneAndShowingBringsItBack)
{
    Create(320, 240);
    LoadPatientSeries();
    EXPECT_FALSE(control.IsHidePatientData());
    const std::vector<std::wstring> shown = TopLeftTexts();
    for (size_t i = 0; i < shown.size(); ++i)
        ASSERT_EQ(shown[i].substr(0, shownPatient.size()), shownPatient) << "pane " << i;

    control.HidePatientData(true);
    EXPECT_TRUE(control.IsHidePatientData());
    ExpectPatientLines(maskedPatient, shown);
    control.HidePatientData(false);
    EXPECT_FALSE(control.IsHidePatientData());
    ExpectPatientLines(shownPatient, shown);
}

TEST_F(VisualPatientDataTest, HiddenBeforeTheWindowsAreMadeMasksTheirFirstPictures)
{
    control.HidePatientData(true);
    Create(320, 240);
    for (GXImageWindow* window :
         {static_cast<GXImageWindow*>(control.GetAxialWindow()), static_cast<GXImageWindow*>(control.GetPathWindow()),
          static_cast<GXImageWindow*>(control.GetVolumeWindow())})
        EXPECT_TRUE(window->IsHidePatientData());
    LoadPatientSeries();
    for (const std::wstring& text : TopLeftTexts())
        EXPECT_EQ(text.substr(0, maskedPatient.size()), maskedPatient);
}

} // namespace
