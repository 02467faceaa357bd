/*
 * Reports no CUDA devices: the count is always zero.
 */
#include "cuda_seam.h"

int CudaSeamDeviceCount()
{
    return 0;
}
