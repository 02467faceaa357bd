// A stand-in for the CUDA driver (nvcuda.dll) in tests of the Windows GPU
// library: device memory in host memory, the kernel image checked and kept,
// launches recorded but not run (nothing here can run GPU code).

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "FakeCudaDriver.h"

namespace {

// cuModuleGetFunction hands out a pointer to one of these names as the function handle, and
// cuLaunchKernel copies the launch's kernel name from that handle.
const char* const Kernels[] = {"Kernel_BuildOctree",      "Kernel_InitOctree", "Kernel_UpdateOctree",
                               "Kernel_UpdateVisibleBox", "Kernel_Imaging_VR", "Kernel_Imaging_VE"};

// Shared with tests through FakeDriver(). Its address also serves as the primary context, and
// cuCtxSetCurrent accepts only that address.
FakeDriverState state;
const void* loadedImage = nullptr;

} // namespace

extern "C" {

__declspec(dllexport) FakeDriverState* FakeDriver()
{
    return &state;
}

__declspec(dllexport) int cuInit(unsigned int)
{
    return 0;
}

__declspec(dllexport) int cuDeviceGetCount(int* count)
{
    *count = 1;
    return 0;
}

// Only ordinal 0 succeeds. Any other ordinal is still written to *device, but the call returns
// non-zero.
__declspec(dllexport) int cuDeviceGet(int* device, int ordinal)
{
    *device = ordinal;
    return ordinal == 0 ? 0 : 101;
}

__declspec(dllexport) int cuDevicePrimaryCtxRetain(void** context, int)
{
    *context = &state;
    return 0;
}

__declspec(dllexport) int cuCtxSetCurrent(void* context)
{
    return context == &state ? 0 : 201;
}

__declspec(dllexport) int cuCtxSynchronize()
{
    ++state.synchronisations;
    return 0;
}

__declspec(dllexport) int cuModuleLoadData(void** module, const void* image)
{
    uint32_t magic;
    // Reads the first four bytes of the image, so the image must hold at least that many. The
    // module handle is written even when the check fails.
    std::memcpy(&magic, image, sizeof magic);
    state.imageLoaded = magic == 0xBA55ED50u;
    loadedImage = image;
    *module = &loadedImage;
    return state.imageLoaded ? 0 : 200;
}

__declspec(dllexport) int cuModuleGetFunction(void** function, void* module, const char* name)
{
    // Succeeds only for the handle from cuModuleLoadData and an exact name match.
    for (const char* kernel : Kernels)
        if (module == &loadedImage && std::strcmp(name, kernel) == 0) {
            *function = const_cast<char*>(kernel);
            return 0;
        }
    return 500;
}

__declspec(dllexport) int cuMemAlloc_v2(unsigned long long* device, size_t bytes)
{
    void* block = std::calloc(bytes, 1); // zeroed: no kernel fills what the host reads back
    *device = reinterpret_cast<uintptr_t>(block);
    // Counts only blocks that were actually allocated.
    state.liveAllocations += block != nullptr;
    return block != nullptr ? 0 : 2;
}

__declspec(dllexport) int cuMemFree_v2(unsigned long long device)
{
    std::free(reinterpret_cast<void*>(static_cast<uintptr_t>(device)));
    --state.liveAllocations;
    return 0;
}

__declspec(dllexport) int cuMemcpyHtoD_v2(unsigned long long device, const void* host, size_t bytes)
{
    std::memcpy(reinterpret_cast<void*>(static_cast<uintptr_t>(device)), host, bytes);
    return 0;
}

__declspec(dllexport) int cuMemcpyDtoH_v2(void* host, unsigned long long device, size_t bytes)
{
    std::memcpy(host, reinterpret_cast<const void*>(static_cast<uintptr_t>(device)), bytes);
    return 0;
}

__declspec(dllexport) int cuLaunchKernel(void* function, unsigned gridX, unsigned gridY, unsigned gridZ,
                                         unsigned blockX, unsigned blockY, unsigned blockZ, unsigned, void*,
                                         void** params, void**)
{
    // A ring of 16 entries, while launchCount keeps growing: after 20 launches, slots 0 to 3 hold
    // launches 17 to 20.
    FakeLaunch& launch = state.launches[state.launchCount++ % FakeDriverState::MaxLaunches];
    // Copies at most 31 bytes. The last byte is never written, so it keeps the zero from the
    // initialiser.
    std::strncpy(launch.kernel, static_cast<const char*>(function), sizeof launch.kernel - 1);
    launch.grid[0] = gridX;
    launch.grid[1] = gridY;
    launch.grid[2] = gridZ;
    launch.block[0] = blockX;
    launch.block[1] = blockY;
    launch.block[2] = blockZ;
    // The first argument of every kernel but the octree layout is the volume or the mark.
    std::memcpy(launch.firstArgument, params[0], sizeof launch.firstArgument);
    return 0;
}

} // extern "C"
