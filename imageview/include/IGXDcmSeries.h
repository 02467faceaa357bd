#pragma once

class IGXDcmObject;
class IGXDcmStudy;

// The DICOM objects of one Series Instance UID, in Instance Number order. Deleting the
// series deletes its objects and their files.
class IGXDcmSeries
{
  public:
    virtual ~IGXDcmSeries() {}

    virtual IGXDcmStudy* GetStudy() = 0;
    virtual const char* GetSeriesInstanceUID() = 0;
    virtual int GetObjectCount() = 0;
    // Null outside 0 .. count - 1.
    virtual IGXDcmObject* GetObjectAt(int index) = 0;
    // The first object with this SOP Instance UID (exact text); null for a null text.
    virtual IGXDcmObject* FindObject(const char* sopInstanceUID) = 0;
};
