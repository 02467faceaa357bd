#pragma once
// The study and series list at the left of the main window: a header per study
// (date and time, patient name; a click collapses or expands it) followed by an
// entry per series (thumbnail, label, image count).
#include <dui/Dui.h>

#include <memory>
#include <string>
#include <vector>

class IGXDcmObject;
class IGXDcmSeries;
class IGXDcmStudy;

class ViewerSeriesList : public dui::WindowBase, public dui::INotify
{
  public:
    ViewerSeriesList();
    ~ViewerSeriesList() override;

    // Fired with the Series Instance UID of a clicked entry.
    dui::EventSource<const char*> OnSeriesClick;
    // Fired after every change of the list's contents.
    dui::EventSource<> OnListChange;

    // Adds the entry of a series (and its study's header when new), or refreshes
    // the label and image count of the entry it already has.
    void AddSeries(IGXDcmSeries* series);
    // Removes every header, entry and thumbnail.
    void ClearAll();
    // Selects the first entry of that series without raising its notification;
    // false when there is none.
    bool SelectSeries(const char* seriesInstanceUID);
    // Headers and entries.
    int GetItemCount() const;
    // While hidden, every study header, also one added later, shows "***" in place of
    // the patient's name, as the corner text of the images does.
    void HidePatientData(bool hide);

    dui::PaintManager& GetPaintManager() { return pm_; }
    dui::Container* GetListControl() const { return list_; }

  protected:
    const wchar_t* GetWindowClassName() const override { return L"ViewerSeriesList"; }
    LRESULT HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;
    void Notify(dui::Notification&) override {}

  private:
    struct SeriesRecord
    {
        std::string uid;
        IGXDcmSeries* series = nullptr;
        dui::Container* entry = nullptr;
        bool hasThumbnail = false;
        // The file last read for the thumbnail; one that gave none is not read again.
        std::string thumbnailTriedPath;
    };
    struct StudyRecord
    {
        bool collapsed = false;
        std::string uid;
        dui::Container* header = nullptr;
        std::wstring patientName;
        std::vector<std::unique_ptr<SeriesRecord>> series;
    };

    void InitControls();
    StudyRecord* FindStudy(const char* studyInstanceUID);
    // The header of the series' study, added to the end of the list.
    StudyRecord* AddStudy(IGXDcmSeries* series);
    void FormatStudyHeader(StudyRecord& record, IGXDcmStudy* study);
    void ShowPatientName(const StudyRecord& record);
    void UpdateSeriesItem(SeriesRecord& record);
    std::unique_ptr<SeriesRecord> CreateSeriesItem(IGXDcmSeries* series);
    void MakeThumbnail(SeriesRecord& record, IGXDcmObject* middle);
    bool OnSeriesItemNotify(dui::Notification& notification);
    bool OnStudyHeaderNotify(dui::Notification& notification);

    dui::PaintManager pm_;
    std::vector<std::unique_ptr<StudyRecord>> studies_;
    dui::Container* list_ = nullptr;
    bool patientDataHidden_ = false;
};
