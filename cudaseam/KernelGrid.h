#pragma once

// Kernel launches of the backends that do not go through nvcc's launch code:
// the host backends run the kernel's per-thread body for every thread of every
// block, block by block; the driver backend launches the kernel of that name
// from the kernel image embedded in the module.

struct SeamDim
{
    int x, y, z;
};

// One thread of a kernel: its arguments, block index, thread index and block size.
typedef void (*HostThreadBody)(const void* args, SeamDim block, SeamDim thread, SeamDim blockSize);

// Launches `kernel` on grid x block threads. A host backend runs body(args,
// ...); the driver backend passes params (pointers to each kernel argument,
// in order) to the device. False, running nothing, when there is no device or
// the launch is refused.
bool CudaSeamLaunch(const char* kernel, SeamDim grid, SeamDim block, HostThreadBody body, const void* args,
                    void* const* params);
