// The CUDA driver, loaded at run time (nvcuda.dll), with the kernel image that
// nvcc built (cubins and PTX) embedded as a resource of the module that links
// this seam. Without the driver, a device or a loadable image there is no
// device.

#include <windows.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "CudaSeam.h"
#include "KernelGrid.h"

namespace {

// The driver's types, as its interface defines them.
typedef int DriverResult; // 0: success
typedef int DriverDevice;
typedef unsigned long long DevicePointer;
typedef void* DriverHandle; // context, module, function, stream

// Entry points resolved from the driver library, plus the state Load leaves behind; deviceCount
// stays 0 unless every step of Load succeeded, and that zero is what marks the driver unusable.
struct Driver
{
    DriverResult (*init)(unsigned int flags);
    DriverResult (*deviceGetCount)(int* count);
    DriverResult (*deviceGet)(DriverDevice* device, int ordinal);
    DriverResult (*primaryContextRetain)(DriverHandle* context, DriverDevice device);
    DriverResult (*contextSetCurrent)(DriverHandle context);
    DriverResult (*contextSynchronize)();
    DriverResult (*moduleLoadData)(DriverHandle* module, const void* image);
    DriverResult (*moduleGetFunction)(DriverHandle* function, DriverHandle module, const char* name);
    DriverResult (*memAlloc)(DevicePointer* device, size_t bytes);
    DriverResult (*memFree)(DevicePointer device);
    DriverResult (*memcpyHtoD)(DevicePointer device, const void* host, size_t bytes);
    DriverResult (*memcpyDtoH)(void* host, DevicePointer device, size_t bytes);
    DriverResult (*launchKernel)(DriverHandle function, unsigned gridX, unsigned gridY, unsigned gridZ,
                                 unsigned blockX, unsigned blockY, unsigned blockZ, unsigned sharedBytes,
                                 DriverHandle stream, void** params, void** extra);

    // Set last in Load, only after the kernel image loaded; Ready treats any value below 1 as no
    // device.
    int deviceCount = 0;
    // The primary context of device 0, retained once and made current again on each call through
    // Ready.
    DriverHandle context = nullptr;
    // Holds the embedded kernel image once loaded; CudaSeamLaunch looks kernels up in it by name.
    DriverHandle module = nullptr;
};

// Resolves one export by name into the typed pointer; false when the library lacks it, leaving the
// pointer null.
template <class Function> bool Find(HMODULE dll, const char* name, Function& function)
{
    function = reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(dll, name)));
    return function != nullptr;
}

// The && chain stops at the first missing export, leaving the later pointers null; Load then gives
// up before calling any of them.
bool FindAll(HMODULE dll, Driver& d)
{
    return Find(dll, "cuInit", d.init) && Find(dll, "cuDeviceGetCount", d.deviceGetCount) &&
           Find(dll, "cuDeviceGet", d.deviceGet) &&
           Find(dll, "cuDevicePrimaryCtxRetain", d.primaryContextRetain) &&
           Find(dll, "cuCtxSetCurrent", d.contextSetCurrent) &&
           Find(dll, "cuCtxSynchronize", d.contextSynchronize) &&
           Find(dll, "cuModuleLoadData", d.moduleLoadData) &&
           Find(dll, "cuModuleGetFunction", d.moduleGetFunction) && Find(dll, "cuMemAlloc_v2", d.memAlloc) &&
           Find(dll, "cuMemFree_v2", d.memFree) && Find(dll, "cuMemcpyHtoD_v2", d.memcpyHtoD) &&
           Find(dll, "cuMemcpyDtoH_v2", d.memcpyDtoH) && Find(dll, "cuLaunchKernel", d.launchKernel);
}

// The kernel image resource of the module holding this code, copied to an
// 8-byte aligned buffer; empty when there is none.
std::vector<uint64_t> KernelImage()
{
    HMODULE self = nullptr;
    // Finds the module containing this function's code, so the resource is read from whichever
    // module links the seam, not necessarily the process's main module; the reference count is
    // left unchanged, so nothing needs releasing.
    if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                                GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                            reinterpret_cast<LPCWSTR>(&KernelImage), &self))
        return {};
    HRSRC resource = FindResourceW(self, L"KERNOVA_KERNELS", MAKEINTRESOURCEW(10)); // RT_RCDATA
    HGLOBAL loaded = resource != nullptr ? LoadResource(self, resource) : nullptr;
    const void* bytes = loaded != nullptr ? LockResource(loaded) : nullptr;
    // Each step depends on the one before; a missing resource, a failed load or an empty resource
    // all end with an empty image.
    const DWORD size = resource != nullptr ? SizeofResource(self, resource) : 0;
    if (bytes == nullptr || size == 0)
        return {};
    // Rounds up to whole 8-byte words and adds one zeroed word, so at least 8 zero bytes follow
    // the image: 13 bytes give (13 + 7) / 8 + 1 = 3 words, 24 bytes, 11 of them zero. A PTX text
    // image thus ends in a terminator, and uint64_t storage gives the alignment.
    std::vector<uint64_t> image((size + 7) / 8 + 1, 0);
    std::memcpy(image.data(), bytes, size);
    return image;
}

// Runs the driver's start-up in order; on the first failure it returns what it has so far, with
// deviceCount still 0. The library handle is never released, so the resolved pointers stay valid
// for the process.
Driver Load()
{
    Driver d{};
    HMODULE dll = LoadLibraryW(L"nvcuda.dll");
    if (dll == nullptr)
        return d;
    DriverDevice device = 0;
    int count = 0;
    // Only device 0 is used, even when count is larger; its context must be current before the
    // module is loaded into it.
    if (!FindAll(dll, d) || d.init(0) != 0 || d.deviceGetCount(&count) != 0 || count < 1 ||
        d.deviceGet(&device, 0) != 0 || d.primaryContextRetain(&d.context, device) != 0 ||
        d.contextSetCurrent(d.context) != 0)
        return d;
    const std::vector<uint64_t> image = KernelImage();
    // No image, or one the driver cannot load, leaves the device count at 0, so a machine with a
    // GPU still reports no device.
    if (image.empty() || d.moduleLoadData(&d.module, image.data()) != 0)
        return d;
    d.deviceCount = count;
    return d;
}

// The driver of the process, loaded once; null without a usable device. Every
// call makes the device's primary context current on the calling thread.
const Driver* Ready()
{
    // Function-local static: Load runs once, on the first call from any seam function, and the
    // result is fixed afterwards.
    static const Driver driver = Load();
    // The count is checked first, so after a failed Load the possibly null contextSetCurrent is
    // never called; setting the context on every call lets any thread use the seam.
    if (driver.deviceCount < 1 || driver.contextSetCurrent(driver.context) != 0)
        return nullptr;
    return &driver;
}

// Device addresses travel through the seam as void*; this turns them back into the driver's 64-bit
// integer form.
DevicePointer Address(const void* device)
{
    return static_cast<DevicePointer>(reinterpret_cast<uintptr_t>(device));
}

} // namespace

int CudaSeamDeviceCount()
{
    const Driver* d = Ready();
    // A failed Load reports 0, the same as a machine without a GPU.
    return d != nullptr ? d->deviceCount : 0;
}

void* CudaSeamAlloc(size_t bytes)
{
    const Driver* d = Ready();
    DevicePointer device = 0;
    // Zero bytes are refused before the driver sees them, as in the other backends.
    if (d == nullptr || bytes == 0 || d->memAlloc(&device, bytes) != 0)
        return nullptr;
    return reinterpret_cast<void*>(static_cast<uintptr_t>(device));
}

void CudaSeamFree(void* device)
{
    const Driver* d = Ready();
    // Without a usable driver nothing is freed; nothing could have been allocated through it
    // either.
    if (d != nullptr && device != nullptr)
        d->memFree(Address(device));
}

bool CudaSeamCopyToDevice(void* device, const void* host, size_t bytes)
{
    const Driver* d = Ready();
    return d != nullptr && d->memcpyHtoD(Address(device), host, bytes) == 0;
}

bool CudaSeamCopyToHost(void* host, const void* device, size_t bytes)
{
    const Driver* d = Ready();
    return d != nullptr && d->memcpyDtoH(host, Address(device), bytes) == 0;
}

bool CudaSeamSynchronize()
{
    const Driver* d = Ready();
    // Waits for all work queued in the current context, including kernels CudaSeamLaunch started,
    // and reports their errors.
    return d != nullptr && d->contextSynchronize() == 0;
}

bool CudaSeamLaunch(const char* kernel, SeamDim grid, SeamDim block, HostThreadBody, const void*,
                    void* const* params)
{
    const Driver* d = Ready();
    DriverHandle function = nullptr;
    // The body and args parameters serve the host backends only; here the kernel comes from the
    // module, looked up by name on every launch.
    if (d == nullptr || d->moduleGetFunction(&function, d->module, kernel) != 0)
        return false;
    // No dynamic shared memory and the default stream; the call only queues the kernel, so errors
    // while it runs surface from CudaSeamSynchronize.
    return d->launchKernel(function, grid.x, grid.y, grid.z, block.x, block.y, block.z, 0, nullptr,
                           const_cast<void**>(params), nullptr) == 0;
}
