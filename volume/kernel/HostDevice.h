#pragma once

// Marks functions that the GPU kernels share with the processor renderer.
// Such functions take records by reference or value, use no virtual calls,
// exceptions or standard containers, and compile unchanged under nvcc.
#if defined(__CUDACC__)
#  define SOLIDRA_HD __host__ __device__
#else
#  define SOLIDRA_HD
#endif
