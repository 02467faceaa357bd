#pragma once

// The CUDA runtime calls of the GPU renderer. Exactly one backend is linked:
// none (no device: every call fails), emulated (tests: device memory is host
// memory and kernels run on the host, block by block) or the CUDA runtime.

#include <stddef.h>

// Usable devices; 0 without a runtime, a driver or a device.
int CudaSeamDeviceCount();

// Device memory of `bytes` (at least 1); null on failure.
void* CudaSeamAlloc(size_t bytes);
// Null is ignored.
void CudaSeamFree(void* device);

bool CudaSeamCopyToDevice(void* device, const void* host, size_t bytes);
bool CudaSeamCopyToHost(void* host, const void* device, size_t bytes);

// After a launch: the error of the launch, a device synchronisation and its
// error. False when any of them failed.
bool CudaSeamSynchronize();
