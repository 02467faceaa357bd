#pragma once

// Number of usable CUDA devices; 0 where there is no CUDA runtime or no device.
int CudaSeamDeviceCount();
