#pragma once

#include <IGXDcmSeries.h>

#include <GXArray.h>
#include <GXMutex.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

class GXDcmFile;
class GXDcmObject;

// The objects of one Series Instance UID in Instance Number order, and the DICOM files
// that serve its SOP instances. The list is guarded by the data center's model lock.
class GXDcmSeries : public IGXDcmSeries
{
  public:
    GXDcmSeries(IGXDcmStudy* study, const std::string& uid, GXMutex& modelLock);
    ~GXDcmSeries() override;
    GXDcmSeries(const GXDcmSeries&) = delete;
    GXDcmSeries& operator=(const GXDcmSeries&) = delete;

    IGXDcmStudy* GetStudy() override;
    const char* GetSeriesInstanceUID() override;
    int GetObjectCount() override;
    IGXDcmObject* GetObjectAt(int index) override;
    IGXDcmObject* FindObject(const char* sopInstanceUID) override;

    // Adds a file: objects receives the object that stands for its SOP instance (made, or
    // found when an earlier file served the instance). Gives the file that serves the
    // instance (file itself, taken over, or the earlier one), or null when file has no SOP
    // Instance UID (nothing added).
    GXDcmFile* AddDcmObject(GXDcmFile* file, GXArray<IGXDcmObject*>& objects);

  private:
    IGXDcmStudy* m_study;
    std::string m_uid;
    GXMutex& m_modelLock;
    std::map<std::string, std::unique_ptr<GXDcmFile>> m_files; // by SOP Instance UID
    std::vector<std::unique_ptr<GXDcmObject>> m_objects;
};
