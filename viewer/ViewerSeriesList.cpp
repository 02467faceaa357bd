/*
 * Keeps the series list window: one flat container in which each study's header is followed by the
 * entries of its series. AddSeries finds or makes the study record, and AddStudy appends the
 * header at the end. It then refreshes the series' existing entry, or builds one and inserts it
 * after the study's last entry. studies_ owns every record. Each record's address is set as the
 * tag of its header or entry option, so notifications lead back to it. Thumbnails go into the
 * paint manager under the series UID, and ClearAll removes them.
 */
#include "ViewerSeriesList.h"

#include "SkinWindow.h"
#include "StudyText.h"
#include "resources/ViewerResources.h"

#include <GXDcmUtil.h>
#include <GXPatientNameText.h>
#include <GXUtil.h>
#include <IGXDcmObject.h>
#include <IGXDcmSeries.h>
#include <IGXDcmStudy.h>

#include <cstring>

namespace {

constexpr unsigned long kStudyDate = 0x00080020;
constexpr unsigned long kStudyTime = 0x00080030;
constexpr unsigned long kPixelData = 0x7FE00010;
// Thumbnails are requested at 90 x 90 pixels.
constexpr int kThumbnailSize = 90;
// The corner text's mask of a hidden name.
constexpr wchar_t kHiddenPatientName[] = L"***";

// Children of the header and entry skins.
dui::Option* HeaderOption(dui::Container* header)
{
    // The header skin's children are read by position: 0 is the option, 1 is the sign and 2 is a
    // container of text lines. A child of the wrong type gives null.
    return dynamic_cast<dui::Option*>(header->GetItemAt(0));
}
dui::Control* HeaderSign(dui::Container* header)
{
    return header->GetItemAt(1);
}
dui::Control* HeaderLine(dui::Container* header, int line)
{
    auto* lines = dynamic_cast<dui::Container*>(header->GetItemAt(2));
    return lines ? lines->GetItemAt(line) : nullptr;
}
// The entry skin's children are read by position: 0 is the option, 1 is the thumbnail, 2 is a box
// whose first child is the label, and 3 is a box whose second child is the image count.
dui::Option* EntryOption(dui::Container* entry)
{
    return dynamic_cast<dui::Option*>(entry->GetItemAt(0));
}
dui::Control* EntryThumbnail(dui::Container* entry)
{
    return entry->GetItemAt(1);
}
dui::Control* EntryLabel(dui::Container* entry)
{
    auto* box = dynamic_cast<dui::Container*>(entry->GetItemAt(2));
    return box ? box->GetItemAt(0) : nullptr;
}
dui::Control* EntryCount(dui::Container* entry)
{
    auto* box = dynamic_cast<dui::Container*>(entry->GetItemAt(3));
    return box ? box->GetItemAt(1) : nullptr;
}

dui::Container* BuildPiece(UINT skinId, dui::PaintManager& pm)
{
    dui::Builder builder;
    dui::Control* root = builder.Create(skinId, L"Xml", &pm);
    auto* piece = dynamic_cast<dui::Container*>(root);
    // A root that is not a container is deleted here, and the caller gets null.
    if (!piece)
        delete root;
    return piece;
}

} // namespace

ViewerSeriesList::ViewerSeriesList() = default;

ViewerSeriesList::~ViewerSeriesList() = default;

LRESULT ViewerSeriesList::HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_CREATE) {
        BuildSkinWindow(GetHWND(), pm_, IDX_SERIES_LIST, this);
        InitControls();
        return 0;
    }
    LRESULT result = 0;
    if (pm_.MessageHandler(msg, wParam, lParam, result))
        return result;
    return WindowBase::HandleMessage(msg, wParam, lParam);
}

void ViewerSeriesList::InitControls()
{
    list_ = dynamic_cast<dui::Container*>(pm_.FindControl(L"studySeriesList"));
}

int ViewerSeriesList::GetItemCount() const
{
    return list_ ? list_->GetCount() : 0;
}

ViewerSeriesList::StudyRecord* ViewerSeriesList::FindStudy(const char* studyInstanceUID)
{
    for (auto& study : studies_)
        if (study->uid == studyInstanceUID)
            return study.get();
    return nullptr;
}

void ViewerSeriesList::AddSeries(IGXDcmSeries* series)
{
    // An ignored call still fires OnListChange, so each call ends in exactly one notification.
    if (!series || !list_) {
        OnListChange.Fire();
        return;
    }
    IGXDcmStudy* study = series->GetStudy();
    const char* studyUid = study ? study->GetStudyInstanceUID() : nullptr;
    const char* seriesUid = series->GetSeriesInstanceUID();
    // A study without a UID is keyed by the empty string, so every such series shares one header.
    StudyRecord* record = FindStudy(studyUid ? studyUid : "");
    if (!record)
        record = AddStudy(series);
    if (!record) {
        OnListChange.Fire();
        return;
    }
    for (auto& existing : record->series) {
        // A series without a UID also compares as empty, so a second UID-less series in the study
        // refreshes the first entry.
        if (existing->uid == (seriesUid ? seriesUid : "")) {
            UpdateSeriesItem(*existing);
            OnListChange.Fire();
            return;
        }
    }
    if (auto item = CreateSeriesItem(series)) {
        // The new entry goes after the study's last entry, or after the header when there is none.
        // This keeps each study's entries together even when later studies follow in the list.
        dui::Control* last = record->series.empty() ? record->header : record->series.back()->entry;
        list_->AddAt(item->entry, list_->GetItemIndex(last) + 1);
        // An entry added to a collapsed study starts hidden.
        item->entry->SetVisible(!record->collapsed);
        record->series.push_back(std::move(item));
        // The refresh runs on the stored record, the same object whose address the option's tag
        // holds.
        UpdateSeriesItem(*record->series.back());
    }
    OnListChange.Fire();
}

ViewerSeriesList::StudyRecord* ViewerSeriesList::AddStudy(IGXDcmSeries* series)
{
    dui::Container* header = BuildPiece(IDX_STUDY_HEADER, pm_);
    if (!header)
        return nullptr;
    auto record = std::make_unique<StudyRecord>();
    IGXDcmStudy* study = series->GetStudy();
    // A study or UID that is missing gives the empty key, matching the lookup in AddSeries.
    record->uid = study && study->GetStudyInstanceUID() ? study->GetStudyInstanceUID() : "";
    record->header = header;
    if (dui::Option* option = HeaderOption(header)) {
        // The unique_ptr keeps the record at one address after it moves into studies_, so the tag
        // stays valid until ClearAll.
        option->SetTag(reinterpret_cast<UINT_PTR>(record.get()));
        option->OnNotify += [this](dui::Notification& n) { return OnStudyHeaderNotify(n); };
    }
    // A header is always appended at the very end, after every existing entry.
    list_->Add(header);
    studies_.push_back(std::move(record));
    FormatStudyHeader(*studies_.back(), study);
    return studies_.back().get();
}

std::unique_ptr<ViewerSeriesList::SeriesRecord> ViewerSeriesList::CreateSeriesItem(IGXDcmSeries* series)
{
    dui::Container* entry = BuildPiece(IDX_SERIES_ENTRY, pm_);
    if (!entry)
        return nullptr;
    auto record = std::make_unique<SeriesRecord>();
    record->uid = series->GetSeriesInstanceUID() ? series->GetSeriesInstanceUID() : "";
    record->series = series;
    record->entry = entry;
    if (dui::Option* option = EntryOption(entry)) {
        option->SetTag(reinterpret_cast<UINT_PTR>(record.get()));
        option->OnNotify += [this](dui::Notification& n) { return OnSeriesItemNotify(n); };
    }
    return record;
}

void ViewerSeriesList::FormatStudyHeader(StudyRecord& record, IGXDcmStudy* study)
{
    // The header shows the date, time and name of the first object of the study's first series,
    // not of the series being added.
    IGXDcmSeries* first = study ? study->GetSeriesAt(0) : nullptr;
    IGXDcmObject* object = first ? first->GetObjectAt(0) : nullptr;
    if (object) {
        std::string date, time;
        if (object->GetAttributeValue(kStudyDate, date)) {
            // The date line is set only when a date was read. A time that cannot be read stays
            // empty.
            object->GetAttributeValue(kStudyTime, time);
            if (dui::Control* line = HeaderLine(record.header, 0))
                line->SetText(GXUtil::C2WStr(FormatStudyDateTime(date, time).c_str()));
        }
        record.patientName = GetPatientNameText(object);
    }
    // This runs even without an object, so the name line always follows the hidden flag.
    ShowPatientName(record);
}

void ViewerSeriesList::ShowPatientName(const StudyRecord& record)
{
    // The mask replaces the name only on screen; record.patientName keeps the text for when hiding
    // is turned off.
    if (dui::Control* line = HeaderLine(record.header, 1))
        line->SetText(patientDataHidden_ ? kHiddenPatientName : record.patientName);
}

void ViewerSeriesList::HidePatientData(bool hide)
{
    patientDataHidden_ = hide;
    // Every existing header is rewritten at once. Headers made later read the flag in
    // FormatStudyHeader.
    for (auto& study : studies_)
        ShowPatientName(*study);
}

void ViewerSeriesList::UpdateSeriesItem(SeriesRecord& record)
{
    IGXDcmSeries* series = record.series;
    // A series with no objects leaves its entry unchanged.
    const int count = series->GetObjectCount();
    if (count < 1)
        return;
    // The middle object sets the thumbnail and label: 7 objects give index 3, and 2 give index 1.
    IGXDcmObject* middle = series->GetObjectAt(count / 2);
    if (!middle)
        return;
    // A series whose middle file gave no picture (no pixels, still loading) is tried again
    // when another file is in the middle, until one picture is made.
    if (!record.hasThumbnail)
        MakeThumbnail(record, middle);
    // An empty label keeps the entry's previous text.
    const std::wstring label = SeriesLabel(middle);
    if (!label.empty())
        if (dui::Control* text = EntryLabel(record.entry))
            text->SetText(label);
    if (dui::Control* text = EntryCount(record.entry))
        text->SetText(std::to_wstring(CountSeriesImages(series)));
}

void ViewerSeriesList::MakeThumbnail(SeriesRecord& record, IGXDcmObject* middle)
{
    // Each file is read for it once: reading a large report again on every refresh would hold
    // up the window each time. Objects without Pixel Data (reports) have no picture to read.
    const char* path = middle->GetFilePath();
    // A path already tried returns at once, whether or not it gave a picture.
    if (!path || record.thumbnailTriedPath == path)
        return;
    // The path is recorded before the pixel check, so an object without pixels is not checked
    // again either.
    record.thumbnailTriedPath = path;
    if (!middle->AttributeExistsWithValue(kPixelData))
        return;
    HBITMAP bitmap = GXDcmUtil::CreateBitmap(path, kThumbnailSize, kThumbnailSize);
    if (!bitmap)
        return;
    const std::wstring name = GXUtil::C2WStr(record.uid.c_str());
    // On failure the bitmap is deleted here. On success it is registered under the series UID,
    // which ClearAll uses to remove it.
    if (!pm_.AddImage(name, bitmap, false))
        DeleteObject(bitmap);
    record.hasThumbnail = true;
    if (dui::Control* thumbnail = EntryThumbnail(record.entry))
        thumbnail->SetBkImage(name);
}

void ViewerSeriesList::ClearAll()
{
    // Controls leave the container before the records that point to them are destroyed.
    if (list_)
        list_->RemoveAll();
    // Each thumbnail is removed by the same UID-derived name that MakeThumbnail used to add it.
    for (auto& study : studies_)
        for (auto& series : study->series)
            pm_.RemoveImage(GXUtil::C2WStr(series->uid.c_str()));
    studies_.clear();
    OnListChange.Fire();
}

bool ViewerSeriesList::SelectSeries(const char* seriesInstanceUID)
{
    if (!seriesInstanceUID)
        return false;
    for (auto& study : studies_) {
        for (auto& series : study->series) {
            if (series->uid != seriesInstanceUID)
                continue;
            // Only the first matching entry is selected, and the search ends there.
            if (dui::Option* option = EntryOption(series->entry))
                option->Selected(true, false);
            return true;
        }
    }
    return false;
}

bool ViewerSeriesList::OnSeriesItemNotify(dui::Notification& notification)
{
    // Only clicks from an option with a tag count. The tag is the SeriesRecord address set in
    // CreateSeriesItem.
    if (notification.type != L"click" || !notification.sender || !notification.sender->GetTag())
        return true;
    auto* record = reinterpret_cast<SeriesRecord*>(notification.sender->GetTag());
    OnSeriesClick.Fire(record->uid.c_str());
    return true;
}

bool ViewerSeriesList::OnStudyHeaderNotify(dui::Notification& notification)
{
    auto* option = dynamic_cast<dui::Option*>(notification.sender);
    if (notification.type != L"selectchanged" || !option || !option->GetTag())
        return true;
    auto* record = reinterpret_cast<StudyRecord*>(option->GetTag());
    // A selected header option means collapsed. A state equal to the record's is ignored, so
    // repeated notifications do no work.
    if (option->IsSelected() == record->collapsed)
        return true;
    record->collapsed = option->IsSelected();
    // Entries are hidden or shown, not removed, so their order after the header stays.
    for (auto& series : record->series)
        series->entry->SetVisible(!record->collapsed);
    if (dui::Control* sign = HeaderSign(record->header))
        sign->SetText(record->collapsed ? L"+" : L"-");
    return true;
}
