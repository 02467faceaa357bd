#pragma once

// A stand-in for the GPU renderer, linked into the engine's tests in place of
// the GPU library: the test scripts what the device answers and reads what it
// was sent.

#include <vector>

#include "KernovaApi.h"
#include "V3Records.h"

struct FakeDevice
{
    // Answers.
    bool present = true;
    bool acceptVolume = true;
    bool renderOk = true;
    bool markOk = true;
    bool tableOk = true;
    bool boxOk = true;
    bool blendOk = true;
    std::vector<bool> acceptAttached; // per AttachVolumeData call, in order; missing entries accept

    // What it was sent.
    int uploads = 0;
    int renders = 0;
    int lastVolumeIndex = -1;
    bool hasBox = false;
    float boxMin[3] = {}, boxMax[3] = {};
    int blendCount = 0;
    int attachCalls = 0;
    int attached = 0;

    // The pixel value of every GPU rendering.
    static constexpr uint32_t Pixel = 0x5A5A5AFF;
};

// The device of every Cuda3D in the test process.
KERNOVA_API FakeDevice& Device();
