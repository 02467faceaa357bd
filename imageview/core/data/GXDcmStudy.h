#pragma once

#include <IGXDcmStudy.h>

#include <GXArray.h>
#include <GXMutex.h>

#include <memory>
#include <string>
#include <vector>

class GXDcmFile;
class GXDcmSeries;

// The series of one Study Instance UID in order of creation. The list is guarded by the
// data center's model lock.
class GXDcmStudy : public IGXDcmStudy
{
  public:
    GXDcmStudy(const std::string& uid, GXMutex& modelLock);
    ~GXDcmStudy() override;
    GXDcmStudy(const GXDcmStudy&) = delete;
    GXDcmStudy& operator=(const GXDcmStudy&) = delete;

    const char* GetStudyInstanceUID() override;
    int GetSeriesCount() override;
    IGXDcmSeries* GetSeriesAt(int index) override;
    IGXDcmSeries* FindSeries(const char* seriesInstanceUID) override;
    IGXDcmObject* FindObject(const char* sopInstanceUID) override;
    bool RemoveSeries(IGXDcmSeries* series) override;

    // Hands the file to the series of its Series Instance UID (made when new); see
    // GXDcmSeries::AddDcmObject. Null when the file has no Series Instance UID.
    GXDcmFile* AddDcmObject(GXDcmFile* file, GXArray<IGXDcmObject*>& objects);

  private:
    std::string m_uid;
    GXMutex& m_modelLock;
    std::vector<std::unique_ptr<GXDcmSeries>> m_series;
};
