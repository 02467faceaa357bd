/*
 * Holds the loaded DICOM model as a list of studies, each owning its series, and loads files into
 * it either here on the calling thread or through the loader thread that Start launches. Every
 * file read here goes to the study of its Study Instance UID, made on first sight, which hands it
 * to its series. Ownership of the file moves into the series only when the series takes it. Loads
 * are stamped with generations from NextGeneration. Clear and the destructor raise
 * m_cancelGeneration to a fresh stamp, so IsOvertaken lets loops in progress stop and drop their
 * results. Model, listener and generation access take m_mutex, which studies and series share.
 */
#include "GXDcmDataCenter.h"

#include "DcmTags.h"
#include "GXDcmSeries.h"
#include "GXDcmStudy.h"
#include "core/Listeners.h"

#include <GXDcmFile.h>
#include <GXDcmUtil.h>

#include <GXUtil.h>

#include <cstring>

GXDcmDataCenter::GXDcmDataCenter() = default;

GXDcmDataCenter::~GXDcmDataCenter()
{
    {
        GXMutexLock lock(m_mutex);
        // HandleLoadRequest checks this flag before each progress and finished event, so from here
        // on the loader thread raises none.
        m_destroying = true;
        CancelAndRaiseCleared();
    }
    // The loader thread ends before the model goes: an event it is raising at this moment
    // may still reach this thread (through a listener's SendMessage) and read its objects.
    m_loader.Stop();
    GXMutexLock lock(m_mutex);
    // The studies go only after the thread has ended. Each series frees its objects before its
    // files.
    m_studies.clear();
}

bool GXDcmDataCenter::Start()
{
    GXDcmUtil::RegisterCodecs();
    return m_loader.Start();
}

void GXDcmDataCenter::CancelAndRaiseCleared()
{
    GXMutexLock lock(m_mutex);
    // NextGeneration gives a value above every stamp handed out so far, so every earlier load now
    // satisfies IsOvertaken (generation <= m_cancelGeneration). Example: requests stamped 3 and 4
    // are in flight and this call takes 5; 3 <= 5 and 4 <= 5, so both stop.
    m_cancelGeneration = NextGeneration();
    // The list is copied so that a listener registering or unregistering inside OnCleared does not
    // disturb the loop. The mutex stays held during the calls.
    const std::vector<IGXDcmDataCenterCallback*> listeners = m_listeners;
    for (IGXDcmDataCenterCallback* listener : listeners)
        listener->OnCleared();
}

// Gives false on a null path, a file that fails to load, or one lacking a Study or Series Instance
// UID; objects is then empty and no study was made. A file with no SOP Instance UID still gives
// true but adds no object. The whole load runs under the mutex, so HandleLoadRequest can join it
// to its generation test.
bool GXDcmDataCenter::LoadFile(const char* path, GXArray<IGXDcmObject*>& objects)
{
    objects.Clear();
    if (!path)
        return false;
    GXMutexLock lock(m_mutex);
    auto file = std::make_unique<GXDcmFile>();
    if (!file->LoadFile(path, m_loadAllData))
        return false;
    std::string studyInstanceUID, seriesInstanceUID;
    GXDcmDataset& dataset = *file->GetDataset();
    if (!dataset.GetString(DcmTag::StudyInstanceUID, studyInstanceUID) ||
        !dataset.GetString(DcmTag::SeriesInstanceUID, seriesInstanceUID))
        return false;
    GXDcmStudy* study = static_cast<GXDcmStudy*>(FindStudy(studyInstanceUID.c_str()));
    if (!study) {
        m_studies.push_back(std::make_unique<GXDcmStudy>(studyInstanceUID, m_mutex));
        study = m_studies.back().get();
    }
    GXArray<IGXDcmObject*> added;
    // The series returns this same file only when it took it. When an earlier file already serves
    // the SOP instance, that earlier file is returned, and the new one is freed when file leaves
    // scope.
    if (study->AddDcmObject(file.get(), added) == file.get())
        file.release(); // the series keeps it
    for (int i = 0; i < added.GetLength(); ++i)
        objects.Add(added.GetValue(i));
    return true;
}

// Files that fail to load are skipped. The generation is taken before the search, so a Clear at
// any later point overtakes this call: the loop stops before the next file.
GXArray<IGXDcmObject*> GXDcmDataCenter::LoadFolder(const char* folder)
{
    const uint64_t generation = NextGeneration();
    GXArray<IGXDcmObject*> result;
    GXArray<GXString> files;
    if (!folder || !GXUtil::FindFiles(folder, files, true))
        return result;
    for (int i = 0; i < files.GetLength(); ++i) {
        GXArray<IGXDcmObject*> objects;
        {
            GXMutexLock lock(m_mutex);
            if (IsOvertaken(generation))
                break;
        }
        if (!LoadFile(files.GetValue(i).c_str(), objects))
            continue;
        for (int j = 0; j < objects.GetLength(); ++j)
            result.Add(objects.GetValue(j));
    }
    // Checked again after the loop. A Clear during the last LoadFile freed the studies, so result
    // must not hand out their objects.
    GXMutexLock lock(m_mutex);
    if (IsOvertaken(generation))
        result.Clear();
    return result;
}

// Listeners hear OnCleared while the old model still stands. After that, every study is freed with
// its series, objects and files.
void GXDcmDataCenter::Clear()
{
    GXMutexLock lock(m_mutex);
    CancelAndRaiseCleared();
    m_studies.clear();
}

int GXDcmDataCenter::GetStudyCount()
{
    GXMutexLock lock(m_mutex);
    return int(m_studies.size());
}

IGXDcmStudy* GXDcmDataCenter::GetStudyAt(int index)
{
    GXMutexLock lock(m_mutex);
    return index >= 0 && index < int(m_studies.size()) ? m_studies[size_t(index)].get() : nullptr;
}

// Exact string match in creation order. LoadFile uses it to put files of one study together.
IGXDcmStudy* GXDcmDataCenter::FindStudy(const char* studyInstanceUID)
{
    if (!studyInstanceUID)
        return nullptr;
    GXMutexLock lock(m_mutex);
    for (const auto& study : m_studies) {
        if (std::strcmp(study->GetStudyInstanceUID(), studyInstanceUID) == 0)
            return study.get();
    }
    return nullptr;
}

IGXDcmSeries* GXDcmDataCenter::FindSeries(const char* seriesInstanceUID)
{
    if (!seriesInstanceUID)
        return nullptr;
    GXMutexLock lock(m_mutex);
    for (const auto& study : m_studies) {
        if (IGXDcmSeries* series = study->FindSeries(seriesInstanceUID))
            return series;
    }
    return nullptr;
}

IGXDcmObject* GXDcmDataCenter::FindObject(const char* sopInstanceUID)
{
    if (!sopInstanceUID)
        return nullptr;
    GXMutexLock lock(m_mutex);
    for (const auto& study : m_studies) {
        if (IGXDcmObject* object = study->FindObject(sopInstanceUID))
            return object;
    }
    return nullptr;
}

// Post-increment from 1, so the first stamp is 1, and the starting m_cancelGeneration of 0
// overtakes nothing.
uint64_t GXDcmDataCenter::NextGeneration()
{
    GXMutexLock lock(m_mutex);
    return m_nextGeneration++;
}

void GXDcmDataCenter::RegisterCallback(IGXDcmDataCenterCallback* callback)
{
    GXMutexLock lock(m_mutex);
    AddListener(m_listeners, callback);
}

void GXDcmDataCenter::UnRegisterCallback(IGXDcmDataCenterCallback* callback)
{
    GXMutexLock lock(m_mutex);
    RemoveListener(m_listeners, callback);
}

// LoadFile reads the flag at each load. It therefore affects files loaded afterwards, including
// those of requests already queued.
void GXDcmDataCenter::SetLoadFlag(bool loadAllData)
{
    GXMutexLock lock(m_mutex);
    m_loadAllData = loadAllData;
}

void GXDcmDataCenter::SetOption(int option)
{
    m_option = option;
}

// When the loader thread cannot start, the center is freed and null is returned. Otherwise the
// caller owns it and frees it with ReleaseDcmDataCenter.
IGXDcmDataCenter* CreateDcmDataCenter()
{
    auto center = std::make_unique<GXDcmDataCenter>();
    return center->Start() ? center.release() : nullptr;
}

void ReleaseDcmDataCenter(IGXDcmDataCenter* center)
{
    delete center;
}
