/*
 * Keeps the objects of one series sorted by Instance Number and owns the files they read, one per
 * SOP Instance UID. AddDcmObject is the only way objects enter. The first file seen for a SOP
 * instance is taken over, and later files for the same instance are left to the caller. The object
 * reading frame 0 of the serving file is reused when present. List access takes the model lock
 * shared with the study and data center.
 */
#include "GXDcmSeries.h"

#include "DcmTags.h"

#include <GXDcmObject.h>

#include <GXDcmFile.h>

#include <algorithm>
#include <cstring>

GXDcmSeries::GXDcmSeries(IGXDcmStudy* study, const std::string& uid, GXMutex& modelLock)
    : m_study(study), m_uid(uid), m_modelLock(modelLock)
{
}

GXDcmSeries::~GXDcmSeries()
{
    m_objects.clear(); // objects read the files
    m_files.clear();
}

IGXDcmStudy* GXDcmSeries::GetStudy()
{
    return m_study;
}

const char* GXDcmSeries::GetSeriesInstanceUID()
{
    return m_uid.c_str();
}

int GXDcmSeries::GetObjectCount()
{
    GXMutexLock lock(m_modelLock);
    return int(m_objects.size());
}

IGXDcmObject* GXDcmSeries::GetObjectAt(int index)
{
    GXMutexLock lock(m_modelLock);
    return index >= 0 && index < int(m_objects.size()) ? m_objects[size_t(index)].get() : nullptr;
}

IGXDcmObject* GXDcmSeries::FindObject(const char* sopInstanceUID)
{
    if (!sopInstanceUID)
        return nullptr;
    GXMutexLock lock(m_modelLock);
    for (const auto& object : m_objects) {
        if (std::strcmp(object->GetSopInstanceUID(), sopInstanceUID) == 0)
            return object.get();
    }
    return nullptr;
}

GXDcmFile* GXDcmSeries::AddDcmObject(GXDcmFile* file, GXArray<IGXDcmObject*>& objects)
{
    objects.Clear();
    std::string sopInstanceUID;
    if (!file || !file->GetDataset()->GetString(DcmTag::SOPInstanceUID, sopInstanceUID))
        return nullptr;
    GXMutexLock lock(m_modelLock);
    // operator[] makes an empty entry for a new UID, which the next line fills.
    std::unique_ptr<GXDcmFile>& mapped = m_files[sopInstanceUID];
    if (!mapped)
        mapped.reset(file);
    GXDcmFile* serving = mapped.get();
    for (const auto& object : m_objects) {
        if (object->GetDcmFile() == serving && object->GetFrameIndex() == 0) {
            objects.Add(object.get());
            return serving;
        }
    }
    auto object = std::make_unique<GXDcmObject>();
    object->SetDcmFile(serving, 0);
    object->SetDcmSeries(this);
    const int number = object->GetInstanceNumber();
    // The new object goes before the first object numbered equal or higher, so it lands ahead of
    // equal numbers. Example: with 1, 3, 3, 5, a new 3 goes to index 1.
    const auto before = std::find_if(m_objects.begin(), m_objects.end(), [number](const auto& other) {
        return other->GetInstanceNumber() >= number;
    });
    objects.Add(object.get());
    m_objects.insert(before, std::move(object));
    return serving;
}
