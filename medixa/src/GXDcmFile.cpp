/*
 * Loads a DICOM file through DCMTK and hands out one GXDcmDataset wrapper for its dataset. The
 * wrapper is kept for the life of the object, and the content is reset on each load. The path is
 * remembered even when loading fails.
 */
#include "GXDcmFile.h"

#include "DatasetAccess.h"
#include "FileParse.h"
#include "GXDcmUtil.h"

#include <dcmtk/dcmdata/dcfilefo.h>

#include <string>

struct GXDcmFile::Impl
{
    DcmFileFormat file;
    // Declared after file so that file is built first; Borrow wraps the dataset that file itself
    // holds.
    std::unique_ptr<GXDcmDataset> dataset = GXDcmAccess::Borrow(*file.getDataset(), nullptr);
    std::string path;
};

GXDcmFile::GXDcmFile() : m_impl(std::make_unique<Impl>()) {}

GXDcmFile::~GXDcmFile() = default;

bool GXDcmFile::LoadFile(const char* path, bool loadAllData)
{
    GXDcmUtil::RegisterCodecs();
    GXDcmAccess::Forget(*m_impl->dataset);
    // Earlier content is dropped before parsing, so a failed load leaves an empty file rather than
    // the previous one.
    m_impl->file.clear();
    m_impl->path = path ? path : "";
    if (!path)
        return false;

    OFCondition status = ParseDicomFile(m_impl->file, path);
    if (status.good() && loadAllData)
        status = m_impl->file.loadAllDataIntoMemory();
    if (status.bad()) {
        m_impl->file.clear();
        return false;
    }
    return true;
}

const char* GXDcmFile::GetFilePath() const
{
    return m_impl->path.c_str();
}

GXDcmDataset* GXDcmFile::GetDataset()
{
    return m_impl->dataset.get();
}

const GXDcmDataset* GXDcmFile::GetDataset() const
{
    return m_impl->dataset.get();
}
