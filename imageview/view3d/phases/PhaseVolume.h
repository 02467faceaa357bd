#pragma once
// One phase of a 4D series as a volume whose voxels live in a memory-mapped
// temporary file: %PROGRAMDATA%\OrvaViewer\<Series Instance UID>.data, no header,
// the stored 16-bit values of frame 0 of each object, slice after slice in the
// series' order. The file exists only while the phase is held.
#include <V3Records.h>

#include <windows.h>

#include <string>

class IGXDcmSeries;

class PhaseVolume
{
  public:
    explicit PhaseVolume(IGXDcmSeries* series) : series(series) {}
    ~PhaseVolume();
    PhaseVolume(const PhaseVolume&) = delete;
    PhaseVolume& operator=(const PhaseVolume&) = delete;

    // Fills the volume from the series through a new phase file. On any failure the
    // volume has no slices (and nothing stays on disk).
    void MapSeriesVolume();

    // The file name for a Series Instance UID: its digits and full stops, every other
    // character an underscore, then ".data".
    static std::string FileNameForUID(const char* seriesInstanceUID);

    const std::string& Path() const { return path; }
    IGXDcmSeries* Series() const { return series; }
    const V3VolumeData& Volume() const { return volume; }

  private:
    bool ReadGeometry();
    bool CreateBacking(unsigned long long size);
    bool CopySlices(int count);
    void Release();

    std::string path; // empty until the file is made
    IGXDcmSeries* series;
    V3VolumeData volume{};
    HANDLE file = INVALID_HANDLE_VALUE;
    HANDLE mapping = nullptr;
    void* view = nullptr;
};
