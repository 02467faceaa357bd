#pragma once

class IGXDcmObject;
class IGXDcmSeries;

// The series of one Study Instance UID, in order of creation. Deleting the study deletes
// its series.
class IGXDcmStudy
{
  public:
    virtual ~IGXDcmStudy() {}

    virtual const char* GetStudyInstanceUID() = 0;
    virtual int GetSeriesCount() = 0;
    // Null outside 0 .. count - 1.
    virtual IGXDcmSeries* GetSeriesAt(int index) = 0;
    // The first series with this UID (exact text); null for a null text.
    virtual IGXDcmSeries* FindSeries(const char* seriesInstanceUID) = 0;
    // Asks each series in order; null for a null text.
    virtual IGXDcmObject* FindObject(const char* sopInstanceUID) = 0;
    // Deletes a series of this study and removes it from the list. False for null; true
    // also for a series of another study, which is left alone.
    virtual bool RemoveSeries(IGXDcmSeries* series) = 0;
};
