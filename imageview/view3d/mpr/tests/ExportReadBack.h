#pragma once

// Exported datasets written as files through DCMTK, as a caller of the export would, and
// read back through the DICOM layer.

#include <DatasetAccess.h>
#include <GXDcmFile.h>

#include <dcmtk/dcmdata/dcfilefo.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

inline std::unique_ptr<GXDcmFile> WriteAndReadBack(GXDcmFile& file, int index)
{
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "mpr-export-tests";
    std::filesystem::create_directories(folder);
    const std::string path = (folder / ("slice" + std::to_string(index) + ".dcm")).string();
    DcmDataset* dataset = dynamic_cast<DcmDataset*>(&GXDcmAccess::Item(*file.GetDataset()));
    EXPECT_NE(dataset, nullptr);
    DcmFileFormat written(dataset);
    const OFCondition status = written.saveFile(path.c_str(), EXS_LittleEndianExplicit);
    EXPECT_TRUE(status.good()) << status.text();
    auto read = std::make_unique<GXDcmFile>();
    EXPECT_TRUE(read->LoadFile(path.c_str(), true));
    std::filesystem::remove(path);
    return read;
}
