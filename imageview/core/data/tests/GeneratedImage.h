#pragma once

#include <dcmtk/config/osconfig.h>
#include <dcmtk/dcmdata/dctk.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// A small DICOM image written in code: signed 16-bit MONOCHROME2 pixels by default, the
// identifiers given, and whatever else the caller adds to the dataset before it is saved.
struct GeneratedImage
{
    // Empty UIDs are left out.
    std::string studyInstanceUID = "1.2.826.0.1.3680043.9.7433.1";
    std::string seriesInstanceUID = "1.2.826.0.1.3680043.9.7433.1.1";
    std::string sopInstanceUID = "1.2.826.0.1.3680043.9.7433.1.1.1";
    int instanceNumber = -1; // -1: no Instance Number
    uint16_t rows = 4;
    uint16_t columns = 3;
    int frames = 0;              // 0: single frame without Number of Frames
    std::vector<int16_t> pixels; // frames x rows x columns values; empty: no Pixel Data
    std::function<void(DcmDataset&)> extra;
    E_TransferSyntax syntax = EXS_LittleEndianExplicit; // of the saved file

    // Pixel value of frame f at row r, column c in the default fill.
    static int16_t Fill(int f, int r, int c) { return int16_t(1000 * f + 10 * r + c - 50); }

    GeneratedImage& FillPixels()
    {
        const int count = frames > 0 ? frames : 1;
        pixels.clear();
        for (int f = 0; f < count; ++f)
            for (int r = 0; r < rows; ++r)
                for (int c = 0; c < columns; ++c)
                    pixels.push_back(Fill(f, r, c));
        return *this;
    }

    bool Save(const std::string& path) const
    {
        DcmFileFormat file;
        DcmDataset& d = *file.getDataset();
        d.putAndInsertString(DCM_SOPClassUID, UID_SecondaryCaptureImageStorage);
        if (!sopInstanceUID.empty())
            d.putAndInsertString(DCM_SOPInstanceUID, sopInstanceUID.c_str());
        if (!studyInstanceUID.empty())
            d.putAndInsertString(DCM_StudyInstanceUID, studyInstanceUID.c_str());
        if (!seriesInstanceUID.empty())
            d.putAndInsertString(DCM_SeriesInstanceUID, seriesInstanceUID.c_str());
        if (instanceNumber >= 0)
            d.putAndInsertString(DCM_InstanceNumber, std::to_string(instanceNumber).c_str());
        d.putAndInsertUint16(DCM_Rows, rows);
        d.putAndInsertUint16(DCM_Columns, columns);
        d.putAndInsertUint16(DCM_SamplesPerPixel, 1);
        d.putAndInsertString(DCM_PhotometricInterpretation, "MONOCHROME2");
        d.putAndInsertUint16(DCM_BitsAllocated, 16);
        d.putAndInsertUint16(DCM_BitsStored, 16);
        d.putAndInsertUint16(DCM_HighBit, 15);
        d.putAndInsertUint16(DCM_PixelRepresentation, 1);
        if (frames > 0)
            d.putAndInsertString(DCM_NumberOfFrames, std::to_string(frames).c_str());
        if (!pixels.empty())
            d.putAndInsertUint16Array(DCM_PixelData, reinterpret_cast<const Uint16*>(pixels.data()),
                                      static_cast<unsigned long>(pixels.size()));
        if (extra)
            extra(d);
        return file.saveFile(path.c_str(), syntax).good();
    }
};

// Adds an item to a sequence of item (the sequence made when missing) and gives it.
inline DcmItem* AppendItem(DcmItem& item, const DcmTagKey& sequence)
{
    DcmItem* added = nullptr;
    item.findOrCreateSequenceItem(sequence, added, -2);
    return added;
}
