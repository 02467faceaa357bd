#pragma once

// The emulated device of the tests: what the GPU renderer asked of it, and
// the failures it is told to report.

#include <stddef.h>

#include <string>
#include <vector>

#include "KernelGrid.h"

enum class SeamCall { Alloc, CopyToDevice, CopyToHost, Launch, Synchronize, Count };

struct SeamLaunch
{
    std::string kernel;
    SeamDim grid;
    SeamDim block;
};

struct EmulatedDevice
{
    int deviceCount = 1;
    // Calls of each kind since the last reset, failed ones included.
    int calls[static_cast<int>(SeamCall::Count)] = {};
    int liveAllocations = 0;
    size_t liveBytes = 0;
    // Copies or frees outside the live allocations (refused).
    int badAccesses = 0;
    std::vector<SeamLaunch> launches;
    // The call of kind failKind with this number (1 = the first after the
    // reset) fails; 0 fails nothing.
    SeamCall failKind = SeamCall::Alloc;
    int failAt = 0;

    int Calls(SeamCall kind) const { return calls[static_cast<int>(kind)]; }
};

// The device's state; allocations stay live across resets.
EmulatedDevice& EmulatedSeam();

// Counters, launches and failure cleared; one device.
void ResetEmulatedSeam();
