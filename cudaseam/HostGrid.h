#pragma once

// Kernel launches of the backends without a GPU: the kernel's per-thread body
// runs on the host for every thread of every block, block by block.

struct SeamDim
{
    int x, y, z;
};

// One thread of a kernel: its arguments, block index, thread index and block size.
typedef void (*HostThreadBody)(const void* args, SeamDim block, SeamDim thread, SeamDim blockSize);

// False, running nothing, when there is no device or the launch is refused.
bool CudaSeamRunGrid(const char* kernel, SeamDim grid, SeamDim block, HostThreadBody body, const void* args);
