#include "PhaseVolume.h"

#include "IGXDcmObject.h"
#include "IGXDcmSeries.h"
#include "IImageData.h"

#include <GXUtil.h>

#include <cmath>
#include <new>

namespace {

// %PROGRAMDATA%\OrvaViewer, made when missing; empty without PROGRAMDATA.
std::string PhaseFolder()
{
    char programData[MAX_PATH];
    const DWORD length = GetEnvironmentVariableA("PROGRAMDATA", programData, MAX_PATH);
    if (length == 0 || length >= MAX_PATH)
        return std::string();
    std::string folder = std::string(programData) + "\\OrvaViewer";
    GXUtil::CreateDir(folder.c_str());
    return folder;
}

} // namespace

PhaseVolume::~PhaseVolume()
{
    Release();
}

std::string PhaseVolume::FileNameForUID(const char* seriesInstanceUID)
{
    std::string name = seriesInstanceUID ? seriesInstanceUID : "";
    for (char& c : name)
        if (!((c >= '0' && c <= '9') || c == '.'))
            c = '_';
    return name + ".data";
}

void PhaseVolume::MapSeriesVolume()
{
    Release();
    if (!series || series->GetObjectCount() < 2 || !ReadGeometry())
        return;
    const unsigned long long size = 2ull * volume.dimX * volume.dimY * volume.dimZ;
    if (!CreateBacking(size) || !CopySlices(volume.dimZ))
        Release();
}

bool PhaseVolume::ReadGeometry()
{
    IGXDcmObject* first = series->GetObjectAt(0);
    IGXDcmObject* second = series->GetObjectAt(1);
    if (!first || !second || first->GetColumns() == 0 || first->GetRows() == 0)
        return false;
    volume.dimX = first->GetColumns();
    volume.dimY = first->GetRows();
    volume.dimZ = series->GetObjectCount();

    const double* pixelSpacing = first->GetPixelSpacing(); // between rows, then between columns
    volume.spacing[0] = static_cast<float>(pixelSpacing[1]);
    volume.spacing[1] = static_cast<float>(pixelSpacing[0]);

    const double* position = first->GetImagePositionPatient();
    const double* next = second->GetImagePositionPatient();
    double step[3] = {next[0] - position[0], next[1] - position[1], next[2] - position[2]};
    const double length = std::sqrt(step[0] * step[0] + step[1] * step[1] + step[2] * step[2]);
    volume.spacing[2] = static_cast<float>(length);
    if (length > 0)
        for (double& component : step)
            component /= length;

    const double* orientation = first->GetImageOrientationPatient();
    for (int i = 0; i < 3; ++i) {
        volume.origin[i] = static_cast<float>(position[i]);
        volume.orientation[i] = static_cast<float>(orientation[i]);
        volume.orientation[3 + i] = static_cast<float>(orientation[3 + i]);
        volume.orientation[6 + i] = static_cast<float>(step[i]);
    }
    return true;
}

// The phase file, mapped whole. A file that cannot be made leaves the mapping to the
// paging file. The file is also marked delete-on-close, so that it goes with the last
// handle even when the program ends without releasing the phase.
bool PhaseVolume::CreateBacking(unsigned long long size)
{
    const std::string folder = PhaseFolder();
    if (!folder.empty()) {
        const std::string candidate =
            folder + "\\" + FileNameForUID(series->GetObjectAt(0)->GetSeriesInstanceUID());
        file = CreateFileA(candidate.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
        if (file != INVALID_HANDLE_VALUE)
            path = candidate;
    }
    mapping = CreateFileMappingA(file, nullptr, PAGE_READWRITE, static_cast<DWORD>(size >> 32),
                                 static_cast<DWORD>(size & 0xFFFFFFFFu), nullptr);
    if (!mapping)
        return false;
    view = MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, 0);
    return view != nullptr;
}

// Slice i is frame 0 of object i; every object must still be there and have the
// first object's rows and columns, or the phase is not made.
bool PhaseVolume::CopySlices(int count)
{
    if (series->GetObjectCount() != count)
        return false;
    volume.slices = new (std::nothrow) int16_t*[count];
    if (!volume.slices)
        return false;
    const size_t sliceValues = static_cast<size_t>(volume.dimX) * volume.dimY;
    int16_t* slice = static_cast<int16_t*>(view);
    for (int i = 0; i < count; ++i, slice += sliceValues) {
        IGXDcmObject* object = series->GetObjectAt(i);
        IImageData* data = object ? object->GetImageData() : nullptr;
        if (!data || static_cast<unsigned short>(data->GetColumns()) != volume.dimX ||
            static_cast<unsigned short>(data->GetRows()) != volume.dimY ||
            !data->CopyPixelData(slice, static_cast<unsigned int>(sliceValues), 0))
            return false;
        volume.slices[i] = slice;
    }
    return true;
}

void PhaseVolume::Release()
{
    delete[] volume.slices;
    volume.slices = nullptr;
    if (view)
        UnmapViewOfFile(view);
    view = nullptr;
    if (mapping)
        CloseHandle(mapping);
    mapping = nullptr;
    if (file != INVALID_HANDLE_VALUE)
        CloseHandle(file);
    file = INVALID_HANDLE_VALUE;
    if (!path.empty())
        DeleteFileA(path.c_str());
    path.clear();
}
