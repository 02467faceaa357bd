#include "PhaseVolume.h"

#include "IGXDcmObject.h"
#include "IGXDcmSeries.h"
#include "view3d/control/SliceStack.h"
#include "view3d/control/VolumeVoxels.h"

#include <GXUtil.h>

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

void PhaseVolume::MapSeriesVolume(const VoxelScale& scale)
{
    Release();
    SliceStack stack;
    if (!MakeSliceStack(series, stack))
        return;
    volume = stack.geometry;
    volume.slices = nullptr;
    const unsigned long long size = 2ull * volume.dimX * volume.dimY * volume.dimZ;
    if (!CreateBacking(size) || !CopySlices(stack.slices, scale))
        Release();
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

// Slice i is the stack's slice i, which must decode to the stack's rows and columns, or
// the phase is not made.
bool PhaseVolume::CopySlices(const std::vector<SliceRef>& slices, const VoxelScale& scale)
{
    volume.slices = new (std::nothrow) int16_t*[slices.size()];
    if (!volume.slices)
        return false;
    const size_t sliceValues = static_cast<size_t>(volume.dimX) * volume.dimY;
    for (size_t i = 0; i < slices.size(); ++i)
        volume.slices[i] = static_cast<int16_t*>(view) + sliceValues * i;
    return WriteSlicesOnScale(slices, volume.dimX, volume.dimY, scale, volume.slices) == int(slices.size());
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
