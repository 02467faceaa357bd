#pragma once

#include "LoaderThread.h"

#include <IGXDcmDataCenter.h>

#include <GXMutex.h>

#include <memory>
#include <string>
#include <vector>

class GXDcmStudy;

// The data center: the model's root, its listeners and its loader thread. One recursive
// mutex guards the model, the listeners and both generation values; the loader thread
// never holds it while it raises an event.
class GXDcmDataCenter : public IGXDcmDataCenter, private ILoadRequestHandler
{
  public:
    GXDcmDataCenter();
    ~GXDcmDataCenter() override;
    GXDcmDataCenter(const GXDcmDataCenter&) = delete;
    GXDcmDataCenter& operator=(const GXDcmDataCenter&) = delete;

    // Starts the loader thread; false when it cannot run.
    bool Start();

    bool LoadFile(const char* path, GXArray<IGXDcmObject*>& objects) override;
    GXArray<IGXDcmObject*> LoadFolder(const char* folder) override;
    unsigned int LoadFileAsync(const char* path) override;
    unsigned int LoadFolderAsync(const char* folder) override;
    unsigned int LoadFilesAsync(GXArray<GXString> paths) override;
    void Clear() override;
    int GetStudyCount() override;
    IGXDcmStudy* GetStudyAt(int index) override;
    IGXDcmStudy* FindStudy(const char* studyInstanceUID) override;
    IGXDcmSeries* FindSeries(const char* seriesInstanceUID) override;
    IGXDcmObject* FindObject(const char* sopInstanceUID) override;
    uint64_t NextGeneration() override;
    void RegisterCallback(IGXDcmDataCenterCallback* callback) override;
    void UnRegisterCallback(IGXDcmDataCenterCallback* callback) override;
    void SetLoadFlag(bool loadAllData) override;
    void SetOption(int option) override;

  private:
    void HandleLoadRequest(const GXLoadRequest& request) override;
    // Posts a request of these paths to the loader thread; its id, or 0 when the post failed.
    unsigned int PostRequest(std::vector<std::string> paths);
    // A clear (or the destructor) began after the request of this generation was made.
    // Called with the mutex held.
    bool IsOvertaken(uint64_t generation) const { return generation <= m_cancelGeneration; }
    // Overtakes every request made so far and raises the cleared event, under the mutex.
    void CancelAndRaiseCleared();

    GXMutex m_mutex;
    uint64_t m_nextGeneration = 1;
    uint64_t m_cancelGeneration = 0;
    unsigned int m_nextRequestId = 1;
    std::vector<std::unique_ptr<GXDcmStudy>> m_studies;
    std::vector<IGXDcmDataCenterCallback*> m_listeners;
    int m_option = 0;
    bool m_loadAllData = false;
    bool m_destroying = false; // no more events; the loader thread drops its requests
    LoaderThread m_loader;
};
