#include "KernovaApi.h"

// Asks hybrid-graphics drivers to run the process on the NVIDIA GPU.
extern "C" {
KERNOVA_API int NvOptimusEnablementCuda = 1;
}
