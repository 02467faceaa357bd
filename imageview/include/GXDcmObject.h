#pragma once

#include "IGXDcmObject.h"

#include <vector>

class GXDcmDataset;

// The DICOM object of the data model, also made directly for synthetic images. A handle:
// all state lives in a private record, so it is neither copied nor assigned.
class IMAGORA_API GXDcmObject : public IGXDcmObject
{
  public:
    GXDcmObject();
    ~GXDcmObject() override;
    GXDcmObject(const GXDcmObject&) = delete;
    GXDcmObject& operator=(const GXDcmObject&) = delete;

    void SetDcmSeries(IGXDcmSeries* series);
    // Reads file (and, when its dataset has that many frames, frame) from now on; the
    // stored values are read again over the current ones. Null is ignored.
    void SetDcmFile(GXDcmFile* file, unsigned long frame);
    // Resets the stored values, opens path into the current file and parses it; true when
    // the three UIDs are present.
    bool ParseDcmFile(const char* path, bool loadAllData);
    // Stores rows, columns and a copy of rows x columns pixels; ignored without data or size.
    void SetPixelData(short* data, int rows, int columns);
    void SetPixelDataRGB(unsigned long* data, int rows, int columns);
    void SetImageOrientationPatient(double* orientation);
    void SetImagePositionPatient(double* position);
    void SetPixelSpacing(double* spacing);
    void SetRows(int rows);
    void SetColumns(int columns);

    IGXDcmSeries* GetSeries() override;
    const char* GetFilePath() override;
    const char* GetSopInstanceUID() override;
    const char* GetSeriesInstanceUID() override;
    const char* GetStudyInstanceUID() override;
    int GetInstanceNumber() override;
    const unsigned long* GetPixelDataRGB() override;
    unsigned short GetColumns() const override;
    unsigned short GetRows() const override;
    double GetWindowCenter() const override;
    double GetWindowWidth() const override;
    double GetRescaleIntercept() const override;
    double GetRescaleSlope() const override;
    const char* GetPatientPosition() override;
    bool GetImageOrientationPatient(double* orientation, int frame) override;
    const double* GetImageOrientationPatient() override;
    bool GetImagePositionPatient(double* position, int frame) override;
    const double* GetImagePositionPatient() override;
    bool GetPixelSpacing(double* spacing, int frame) override;
    const double* GetPixelSpacing() override;
    bool GetAttributeValue(unsigned long tag, std::string& value, unsigned long index) override;
    bool GetAttributeValue(unsigned long tag, std::wstring& value, unsigned long index) override;
    bool GetAttributeValue(unsigned long tag, GXString& value, unsigned long index) override;
    bool GetAttributeValue(unsigned long tag, double& value, unsigned long index) override;
    bool GetAttributeValue(unsigned long tag, int& value, unsigned long index) override;
    bool GetAttributeValue(unsigned long tag, std::string& value) override;
    bool GetAttributeValue(unsigned long tag, std::wstring& value) override;
    bool GetAttributeValue(unsigned long tag, const char*& value) override;
    bool GetAttributeVR(unsigned long tag, const char*& vr) override;
    bool AttributeExists(unsigned long tag) const override;
    bool AttributeExistsWithValue(unsigned long tag) const override;
    GXDcmFile* GetDcmFile() override;
    unsigned long GetFrameIndex() override;
    bool GetImagePixelData(DcmImageInputData* data, unsigned long frame, bool flag) override;
    bool GetFrameNumber(int& count) override;
    IImageData* GetImageData() override;

  private:
    struct Record;

    void ResetMemberValues();
    bool ParseDcmDataset(GXDcmDataset* dataset);
    // The datasets that attribute lookups ask in order: for a multi-frame dataset the
    // object's per-frame functional group and the shared one, then the top level.
    std::vector<GXDcmDataset*> AttributeLevels();

    Record* m_record;
};
