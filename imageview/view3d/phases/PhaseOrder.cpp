/*
 * Orders the phase series of a 4D series by keys read from each series' first object. The keys are
 * tried in a fixed precedence. A key counts only if every series yields a finite value for it.
 * Each series gets a vector of the keys that count, and the series are stable-sorted by comparing
 * these vectors.
 */
#include "PhaseOrder.h"

#include "IGXDcmObject.h"
#include "IGXDcmSeries.h"
#include "core/data/DcmTags.h"

#include <GXDcmConvert.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace {

bool ReadNumber(IGXDcmObject* object, unsigned long tag, double& value)
{
    return object->GetAttributeValue(tag, value, 0);
}

// The text is turned into seconds of the day, so times compare as numbers.
bool ReadTime(IGXDcmObject* object, unsigned long tag, double& seconds)
{
    std::string text;
    return object->GetAttributeValue(tag, text, 0) && GXDcmConvert::SecondsOfDay(text.c_str(), seconds);
}

using KeyReader = bool (*)(IGXDcmObject*, double&);

// The acquisition keys in order of precedence.
const KeyReader keyReaders[] = {
    [](IGXDcmObject* o, double& v) { return ReadNumber(o, DcmTag::TemporalPositionIndex, v); },
    [](IGXDcmObject* o, double& v) { return ReadNumber(o, DcmTag::TriggerTime, v); },
    [](IGXDcmObject* o, double& v) {
        // Content Time is read only when Acquisition Time is missing or does not convert.
        return ReadTime(o, DcmTag::AcquisitionTime, v) || ReadTime(o, DcmTag::ContentTime, v);
    },
    [](IGXDcmObject* o, double& v) { return ReadNumber(o, DcmTag::SeriesNumber, v); },
};

// The key's value in the series' first object; false when it has none or none that compares.
bool ReadKey(IGXDcmSeries* series, KeyReader read, double& value)
{
    IGXDcmObject* first = series && series->GetObjectCount() > 0 ? series->GetObjectAt(0) : nullptr;
    // Non-finite values are rejected because a NaN would break the strict ordering that the sort
    // relies on.
    return first && read(first, value) && std::isfinite(value);
}

} // namespace

std::vector<IGXDcmSeries*> InAcquisitionOrder(std::vector<IGXDcmSeries*> series)
{
    // keys[i]: the values of series i for the keys every series carries.
    std::vector<std::vector<double>> keys(series.size());
    for (KeyReader read : keyReaders) {
        std::vector<double> values;
        double value = 0;
        for (IGXDcmSeries* s : series) {
            // Stops at the first series without the key. values then comes up short, and the key
            // is skipped for every series.
            if (!ReadKey(s, read, value))
                break;
            values.push_back(value);
        }
        if (values.size() != series.size())
            continue;
        for (size_t i = 0; i < series.size(); ++i)
            keys[i].push_back(values[i]);
    }
    std::vector<size_t> order(series.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    // The vectors compare element by element. For example, {3, 10} comes after {3, 5}. When no key
    // is common, all vectors are empty and equal, and the stable sort keeps the input order.
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return keys[a] < keys[b]; });
    std::vector<IGXDcmSeries*> sorted;
    for (size_t i : order)
        sorted.push_back(series[i]);
    return sorted;
}
