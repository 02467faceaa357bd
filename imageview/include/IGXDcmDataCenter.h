#pragma once

#include "ImagoraApi.h"

#include <GXArray.h>
#include <GXString.h>

#include <cstdint>

class IGXDcmObject;
class IGXDcmSeries;
class IGXDcmStudy;

// The record of a progress or finished event. It is valid only during the call; the
// objects stay owned by the data center.
struct GXLoadProgress
{
    unsigned int id = 0;        // the request id
    int total = 0;              // paths of the request
    int done = 0;               // progress: files processed so far, this one included; finished: 0
    const char* path = nullptr; // progress: the file just processed; finished: null
    uint64_t generation = 0;    // the request's generation
    // Progress: the objects of the file just processed (empty when it failed). Finished:
    // every object of the request in file order, empty when a clear overtook the request.
    GXArray<IGXDcmObject*> objects;
};

// Listener of a data center. Progress and finished events come on the loader thread; the
// cleared event comes on the thread that clears or destroys the data center, and every
// model pointer is invalid after it.
class IGXDcmDataCenterCallback
{
  public:
    virtual void OnLoadProgress(const GXLoadProgress& progress) = 0;
    virtual void OnLoadFinished(const GXLoadProgress& result) = 0;
    virtual void OnCleared() = 0;

  protected:
    ~IGXDcmDataCenterCallback() = default;
};

// The root of the data model: loads DICOM files, synchronously or on its own loader
// thread, into studies, series and objects, and tells its listeners what was loaded.
// Every operation is called from the thread that owns the data center.
class IGXDcmDataCenter
{
  public:
    // Overtakes every request, raises the cleared event to the listeners still registered,
    // deletes the model and waits for the loader thread, letting messages sent to the
    // calling thread through meanwhile.
    virtual ~IGXDcmDataCenter() {}

    // Loads one file on the calling thread; objects receives the objects that stand for it
    // (an earlier object again for a SOP instance already loaded). False when the file
    // cannot be read or lacks Study or Series Instance UID.
    virtual bool LoadFile(const char* path, GXArray<IGXDcmObject*>& objects) = 0;
    // Loads every file under the folder on the calling thread.
    virtual GXArray<IGXDcmObject*> LoadFolder(const char* folder) = 0;

    // Requests for the loader thread. Each returns the request's id, or 0 when nothing was
    // requested (a null path or folder, a failed file search, an empty list).
    virtual unsigned int LoadFileAsync(const char* path) = 0;
    virtual unsigned int LoadFolderAsync(const char* folder) = 0;
    virtual unsigned int LoadFilesAsync(GXArray<GXString> paths) = 0;

    // Overtakes every request made so far, raises the cleared event on the calling thread
    // and deletes the model.
    virtual void Clear() = 0;

    virtual int GetStudyCount() = 0;
    // Null outside 0 .. count - 1.
    virtual IGXDcmStudy* GetStudyAt(int index) = 0;
    // Lookups by exact UID text; null for a null text or no match.
    virtual IGXDcmStudy* FindStudy(const char* studyInstanceUID) = 0;
    virtual IGXDcmSeries* FindSeries(const char* seriesInstanceUID) = 0;
    virtual IGXDcmObject* FindObject(const char* sopInstanceUID) = 0;

    // A new stamp of the one counter behind requests, clears and close-all stamps: the
    // first call gives 1, every call one more.
    virtual uint64_t NextGeneration() = 0;

    // Null and repeated registrations are ignored; listeners hear events in registration order.
    virtual void RegisterCallback(IGXDcmDataCenterCallback* callback) = 0;
    virtual void UnRegisterCallback(IGXDcmDataCenterCallback* callback) = 0;

    // Handed to every later DICOM file open (with false, pixel data is read when first used).
    virtual void SetLoadFlag(bool loadAllData) = 0;
    virtual void SetOption(int option) = 0;
};

// A new data center whose loader thread is running and can receive requests.
IMAGORA_API IGXDcmDataCenter* CreateDcmDataCenter();
// Deletes a data center made by CreateDcmDataCenter; null is ignored.
IMAGORA_API void ReleaseDcmDataCenter(IGXDcmDataCenter* center);
