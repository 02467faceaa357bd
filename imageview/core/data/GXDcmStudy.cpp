/*
 * Holds the series of one study in creation order and routes each added file to the series named
 * by its Series Instance UID. The series are owned here and freed with the study, each freeing its
 * objects before its files. Every list access takes the data center's model lock. AddDcmObject
 * calls FindSeries while holding it, so the lock must allow the same thread to take it again.
 */
#include "GXDcmStudy.h"

#include "DcmTags.h"
#include "GXDcmSeries.h"

#include <GXDcmFile.h>

#include <algorithm>
#include <cstring>

GXDcmStudy::GXDcmStudy(const std::string& uid, GXMutex& modelLock) : m_uid(uid), m_modelLock(modelLock) {}

GXDcmStudy::~GXDcmStudy() = default;

const char* GXDcmStudy::GetStudyInstanceUID()
{
    return m_uid.c_str();
}

int GXDcmStudy::GetSeriesCount()
{
    GXMutexLock lock(m_modelLock);
    return int(m_series.size());
}

IGXDcmSeries* GXDcmStudy::GetSeriesAt(int index)
{
    GXMutexLock lock(m_modelLock);
    return index >= 0 && index < int(m_series.size()) ? m_series[size_t(index)].get() : nullptr;
}

IGXDcmSeries* GXDcmStudy::FindSeries(const char* seriesInstanceUID)
{
    if (!seriesInstanceUID)
        return nullptr;
    GXMutexLock lock(m_modelLock);
    for (const auto& series : m_series) {
        if (std::strcmp(series->GetSeriesInstanceUID(), seriesInstanceUID) == 0)
            return series.get();
    }
    return nullptr;
}

// Series are searched in creation order, and the first match wins.
IGXDcmObject* GXDcmStudy::FindObject(const char* sopInstanceUID)
{
    if (!sopInstanceUID)
        return nullptr;
    GXMutexLock lock(m_modelLock);
    for (const auto& series : m_series) {
        if (IGXDcmObject* object = series->FindObject(sopInstanceUID))
            return object;
    }
    return nullptr;
}

// Frees the found series together with its objects and files. Returns true for any non-null
// pointer, found or not.
bool GXDcmStudy::RemoveSeries(IGXDcmSeries* series)
{
    if (!series)
        return false;
    GXMutexLock lock(m_modelLock);
    const auto found = std::find_if(m_series.begin(), m_series.end(),
                                    [series](const auto& own) { return own.get() == series; });
    if (found != m_series.end())
        m_series.erase(found);
    return true;
}

// The UID is read before locking. A new series gets this study as its parent and shares the same
// lock.
GXDcmFile* GXDcmStudy::AddDcmObject(GXDcmFile* file, GXArray<IGXDcmObject*>& objects)
{
    std::string seriesInstanceUID;
    if (!file || !file->GetDataset()->GetString(DcmTag::SeriesInstanceUID, seriesInstanceUID))
        return nullptr;
    GXMutexLock lock(m_modelLock);
    GXDcmSeries* series = static_cast<GXDcmSeries*>(FindSeries(seriesInstanceUID.c_str()));
    if (!series) {
        m_series.push_back(std::make_unique<GXDcmSeries>(this, seriesInstanceUID, m_modelLock));
        series = m_series.back().get();
    }
    return series->AddDcmObject(file, objects);
}
