#include "StudyText.h"

#include <IGXDcmObject.h>
#include <IGXDcmSeries.h>

namespace {

constexpr unsigned long kSeriesDescription = 0x0008103E;
constexpr unsigned long kImageType = 0x00080008;
constexpr unsigned long kModality = 0x00080060;

void InsertBefore(std::string& text, std::size_t position, char separator)
{
    if (position < text.size())
        text.insert(position, 1, separator);
}

} // namespace

std::string FormatStudyDateTime(std::string date, std::string time)
{
    if (date.empty())
        return {};
    if (date.size() >= 6) {
        InsertBefore(date, 6, '/');
        InsertBefore(date, 4, '/');
    }
    if (time.empty())
        return date;
    if (time.size() >= 4) {
        InsertBefore(time, 4, ':');
        InsertBefore(time, 2, ':');
    }
    return date + " " + time;
}

int CountSeriesImages(IGXDcmSeries* series)
{
    int images = 0;
    for (int i = 0; i < series->GetObjectCount(); ++i) {
        IGXDcmObject* object = series->GetObjectAt(i);
        int frames = 0;
        images += object && object->GetFrameNumber(frames) && frames > 0 ? frames : 1;
    }
    return images;
}

std::wstring SeriesLabel(IGXDcmObject* object)
{
    std::wstring label;
    if (object->GetAttributeValue(kSeriesDescription, label) && !label.empty())
        return label;
    label.clear();
    if (object->GetAttributeValue(kImageType, label, 2) && !label.empty())
        return label;
    label.clear();
    if (object->GetAttributeValue(kModality, label) && !label.empty())
        return label;
    return {};
}
