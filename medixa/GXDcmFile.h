#pragma once

#include "GXDcmDataset.h"

#include <memory>

// A DICOM file and its dataset. Made and freed by the caller; the dataset lives as long as
// the file object. A file object that was never loaded holds an empty dataset, which
// callers may fill.
class GXDcmFile
{
public:
    GXDcmFile();

    // Reads the file (with its meta header, or a bare dataset) into the dataset. With loadAllData
    // false, large values (pixel data) are read from the file when first used. False, with
    // an empty dataset, when the file cannot be read completely.
    virtual bool LoadFile(const char* path, bool loadAllData);

    virtual ~GXDcmFile();
    GXDcmFile(const GXDcmFile&) = delete;
    GXDcmFile& operator=(const GXDcmFile&) = delete;

    // The path of the last LoadFile, empty before.
    const char* GetFilePath() const;
    GXDcmDataset* GetDataset();
    const GXDcmDataset* GetDataset() const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};
