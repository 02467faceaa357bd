#pragma once
// One phase of a 4D series as a volume whose voxels live in a memory-mapped
// temporary file: %PROGRAMDATA%\OrvaViewer\<Series Instance UID>.data, no header,
// the modality values of each slice as signed 16-bit voxels on the main volume's scale,
// slice after slice in the order of the series' slice stack (by position, see
// MakeSliceStack). The file exists only while the phase is held.
#include "view3d/common/VoxelScale.h"
#include "view3d/control/SliceRef.h"

#include <V3Records.h>

#include <windows.h>

#include <string>
#include <vector>

class IGXDcmSeries;

class PhaseVolume
{
  public:
    explicit PhaseVolume(IGXDcmSeries* series) : series(series) {}
    ~PhaseVolume();
    PhaseVolume(const PhaseVolume&) = delete;
    PhaseVolume& operator=(const PhaseVolume&) = delete;

    // Fills the volume from the series through a new phase file, its voxels on scale (values
    // beyond it clamped). On any failure (a series that is no regular volume included) the
    // volume has no slices (and nothing stays on disk).
    void MapSeriesVolume(const VoxelScale& scale = VoxelScale{});

    // The file name for a Series Instance UID: its digits and full stops, every other
    // character an underscore, then ".data".
    static std::string FileNameForUID(const char* seriesInstanceUID);

    const std::string& Path() const { return path; }
    IGXDcmSeries* Series() const { return series; }
    const V3VolumeData& Volume() const { return volume; }

  private:
    bool CreateBacking(unsigned long long size);
    bool CopySlices(const std::vector<SliceRef>& slices, const VoxelScale& scale);
    void Release();

    std::string path; // empty until the file is made
    IGXDcmSeries* series;
    V3VolumeData volume{};
    HANDLE file = INVALID_HANDLE_VALUE;
    HANDLE mapping = nullptr;
    void* view = nullptr;
};
