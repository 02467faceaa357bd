#pragma once

// What the stand-in CUDA driver of the tests saw.

struct FakeLaunch
{
    char kernel[32];
    unsigned grid[3];
    unsigned block[3];
    unsigned char firstArgument[24]; // the first bytes of the first argument
};

struct FakeDriverState
{
    static constexpr int MaxLaunches = 16;
    bool imageLoaded = false;
    int liveAllocations = 0;
    int synchronisations = 0;
    int launchCount = 0;
    FakeLaunch launches[MaxLaunches] = {};
};
