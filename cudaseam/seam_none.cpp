#include "CudaSeam.h"
#include "KernelGrid.h"

// No CUDA runtime: no device, and every device call fails.

int CudaSeamDeviceCount()
{
    return 0;
}

void* CudaSeamAlloc(size_t)
{
    return nullptr;
}

void CudaSeamFree(void*) {}

bool CudaSeamCopyToDevice(void*, const void*, size_t)
{
    return false;
}

bool CudaSeamCopyToHost(void*, const void*, size_t)
{
    return false;
}

bool CudaSeamSynchronize()
{
    return false;
}

bool CudaSeamLaunch(const char*, SeamDim, SeamDim, HostThreadBody, const void*, void* const*)
{
    return false;
}
