/*
 * Implements the seam over the CUDA runtime: each call maps to one runtime call, and any status
 * other than success becomes null, zero or false.
 */
#include <cuda_runtime_api.h>

#include "CudaSeam.h"

int CudaSeamDeviceCount()
{
    // Without a driver the runtime reports an error and leaves the count alone.
    int count = 0;
    if (cudaGetDeviceCount(&count) != cudaSuccess)
        return 0;
    return count;
}

void* CudaSeamAlloc(size_t bytes)
{
    void* device = nullptr;
    // A zero-byte request is refused before cudaMalloc, so a non-null result always holds at least
    // one byte.
    if (bytes == 0 || cudaMalloc(&device, bytes) != cudaSuccess)
        return nullptr;
    return device;
}

void CudaSeamFree(void* device)
{
    if (device != nullptr)
        cudaFree(device);
}

bool CudaSeamCopyToDevice(void* device, const void* host, size_t bytes)
{
    return cudaMemcpy(device, host, bytes, cudaMemcpyHostToDevice) == cudaSuccess;
}

bool CudaSeamCopyToHost(void* host, const void* device, size_t bytes)
{
    return cudaMemcpy(host, device, bytes, cudaMemcpyDeviceToHost) == cudaSuccess;
}

bool CudaSeamSynchronize()
{
    // Reads and clears any error the preceding launch left, so an error from an earlier call
    // cannot be mistaken for one raised during synchronisation.
    const bool launched = cudaGetLastError() == cudaSuccess;
    const bool finished = cudaDeviceSynchronize() == cudaSuccess;
    // The synchronisation runs even after a failed launch; the second read catches errors raised
    // while the kernel ran.
    return launched && finished && cudaGetLastError() == cudaSuccess;
}
