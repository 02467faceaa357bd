/*
 * Emulates the device in host memory for tests: allocations come from malloc and are tracked by
 * address, copies are checked against them, and launches run the host thread body in nested loops.
 * Alloc, both copies, launches and synchronisation each pass through Admit, which counts the call
 * and injects the one configured failure. Tests then read the counts, live allocations, bad
 * accesses and recorded launches through EmulatedSeam.
 */
#include <cstdlib>
#include <cstring>
#include <map>

#include "CudaSeam.h"
#include "CudaSeamEmulated.h"

namespace {

// Live allocations by address.
std::map<const char*, size_t>& Allocations()
{
    // Start address to size of each live block, ordered so InsideAllocation can find the block
    // starting at or below an address; ResetEmulatedSeam leaves it untouched.
    static std::map<const char*, size_t> allocations;
    return allocations;
}

// Counts the call; false when it is the one told to fail.
bool Admit(SeamCall kind)
{
    EmulatedDevice& device = EmulatedSeam();
    // Counts before checking, so the failing call is counted too: with failKind CopyToHost and
    // failAt 2, the first copy to host succeeds, the second fails and the third succeeds again.
    const int number = ++device.calls[static_cast<int>(kind)];
    return !(device.failAt > 0 && device.failKind == kind && device.failAt == number);
}

// [p, p + bytes) lies inside one live allocation.
bool InsideAllocation(const void* p, size_t bytes)
{
    const char* start = static_cast<const char*>(p);
    auto& allocations = Allocations();
    // upper_bound gives the first block starting above p; the one before it is the only block that
    // can contain p.
    auto next = allocations.upper_bound(start);
    if (next == allocations.begin())
        return false;
    --next;
    // Comparing the offset with size - bytes, after checking bytes <= size, cannot overflow: a
    // 16-byte block admits 12 bytes at offset 4 (4 <= 4) but not 13 (4 <= 3 fails).
    return start >= next->first && bytes <= next->second &&
           start - next->first <= static_cast<ptrdiff_t>(next->second - bytes);
}

bool CheckedCopy(SeamCall kind, void* to, const void* from, const void* device, size_t bytes)
{
    // Counted and possibly failed by injection before any check, so an injected failure is never
    // counted as a bad access.
    if (!Admit(kind))
        return false;
    // Only the device side is checked against the allocations; the host pointer is only tested for
    // null.
    if (to == nullptr || from == nullptr || !InsideAllocation(device, bytes)) {
        ++EmulatedSeam().badAccesses;
        return false;
    }
    std::memcpy(to, from, bytes);
    return true;
}

} // namespace

EmulatedDevice& EmulatedSeam()
{
    static EmulatedDevice device;
    return device;
}

void ResetEmulatedSeam()
{
    EmulatedDevice& device = EmulatedSeam();
    // Live counts are kept because Allocations survives the reset; zeroing them would put them out
    // of step with the blocks still held and with later frees.
    const int live = device.liveAllocations;
    const size_t bytes = device.liveBytes;
    device = EmulatedDevice{};
    device.liveAllocations = live;
    device.liveBytes = bytes;
}

int CudaSeamDeviceCount()
{
    return EmulatedSeam().deviceCount;
}

void* CudaSeamAlloc(size_t bytes)
{
    // Admitted before the zero-size check, so a zero-byte request still counts as an Alloc call.
    if (!Admit(SeamCall::Alloc) || bytes == 0)
        return nullptr;
    void* block = std::malloc(bytes);
    if (block == nullptr)
        return nullptr;
    Allocations()[static_cast<const char*>(block)] = bytes;
    ++EmulatedSeam().liveAllocations;
    EmulatedSeam().liveBytes += bytes;
    return block;
}

void CudaSeamFree(void* device)
{
    // Freeing is not a counted call kind and cannot be made to fail.
    if (device == nullptr)
        return;
    auto& allocations = Allocations();
    auto found = allocations.find(static_cast<const char*>(device));
    // A pointer that is not the start of a live block, one already freed included, is counted and
    // left alone.
    if (found == allocations.end()) {
        ++EmulatedSeam().badAccesses;
        return;
    }
    --EmulatedSeam().liveAllocations;
    EmulatedSeam().liveBytes -= found->second;
    allocations.erase(found);
    std::free(device);
}

bool CudaSeamCopyToDevice(void* device, const void* host, size_t bytes)
{
    return CheckedCopy(SeamCall::CopyToDevice, device, host, device, bytes);
}

bool CudaSeamCopyToHost(void* host, const void* device, size_t bytes)
{
    return CheckedCopy(SeamCall::CopyToHost, host, device, device, bytes);
}

bool CudaSeamSynchronize()
{
    // Launches finish before they return here, so synchronising only counts the call and reports
    // an injected failure.
    return Admit(SeamCall::Synchronize);
}

bool CudaSeamLaunch(const char* kernel, SeamDim grid, SeamDim block, HostThreadBody body, const void* args,
                    void* const*)
{
    // Recorded before Admit, so launches also lists a launch made to fail.
    EmulatedSeam().launches.push_back({kernel, grid, block});
    if (!Admit(SeamCall::Launch))
        return false;
    // Blocks in z, y, x order and, within each block, every thread with x fastest: grid {2,1,1}
    // and block {3,1,1} give six calls, block 0 threads 0 to 2, then block 1. A dimension of 0
    // runs nothing yet still returns true.
    for (int bz = 0; bz < grid.z; ++bz)
        for (int by = 0; by < grid.y; ++by)
            for (int bx = 0; bx < grid.x; ++bx)
                for (int tz = 0; tz < block.z; ++tz)
                    for (int ty = 0; ty < block.y; ++ty)
                        for (int tx = 0; tx < block.x; ++tx)
                            body(args, {bx, by, bz}, {tx, ty, tz}, block);
    return true;
}
