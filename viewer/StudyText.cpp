/*
 * Makes the list texts from DICOM values. Study dates and times are shown as converted when
 * GXDcmConvert reads them, and as stored without padding otherwise. Each object's frames are
 * counted. A series label is chosen from the first of three attributes with a value.
 */
#include "StudyText.h"

#include <GXDcmConvert.h>
#include <IGXDcmObject.h>
#include <IGXDcmSeries.h>

namespace {

constexpr unsigned long kSeriesDescription = 0x0008103E;
constexpr unsigned long kImageType = 0x00080008;
constexpr unsigned long kModality = 0x00080060;

// DICOM pads values with spaces.
std::string WithoutPadding(const std::string& text)
{
    // "  CT " gives "CT"; a text of only spaces, or an empty one, gives an empty text.
    const size_t first = text.find_first_not_of(' ');
    return first == std::string::npos ? std::string()
                                      : text.substr(first, text.find_last_not_of(' ') - first + 1);
}

std::string ShownDate(const std::string& text)
{
    GXDate date;
    if (GXDcmConvert::Convert(text.c_str(), date))
        return date.toString("%04d/%02d/%02d").c_str();
    return WithoutPadding(text);
}

std::string ShownTime(const std::string& text)
{
    GXTime time;
    if (GXDcmConvert::Convert(text.c_str(), time))
        return time.toString().c_str();
    return WithoutPadding(text);
}

} // namespace

std::string FormatStudyDateTime(const std::string& date, const std::string& time)
{
    const std::string shownDate = ShownDate(date);
    // An empty shown date gives an empty result, whatever the time is.
    if (shownDate.empty())
        return {};
    const std::string shownTime = ShownTime(time);
    return shownTime.empty() ? shownDate : shownDate + " " + shownTime;
}

int CountSeriesImages(IGXDcmSeries* series)
{
    int images = 0;
    for (int i = 0; i < series->GetObjectCount(); ++i) {
        IGXDcmObject* object = series->GetObjectAt(i);
        int frames = 0;
        // A null object, no frame count or a count of 0 each count as one image. Three objects,
        // one with 10 frames, give 12.
        images += object && object->GetFrameNumber(frames) && frames > 0 ? frames : 1;
    }
    return images;
}

std::wstring SeriesLabel(IGXDcmObject* object)
{
    std::wstring label;
    if (object->GetAttributeValue(kSeriesDescription, label) && !label.empty())
        return label;
    // The label is cleared before each later attempt, so that attempt starts empty.
    label.clear();
    // Index 2 picks the third value of Image Type.
    if (object->GetAttributeValue(kImageType, label, 2) && !label.empty())
        return label;
    label.clear();
    if (object->GetAttributeValue(kModality, label) && !label.empty())
        return label;
    return {};
}
