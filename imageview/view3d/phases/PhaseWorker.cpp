#include "PhaseWorker.h"

unsigned long PhaseWorker::PublishedRequest()
{
    std::lock_guard<std::mutex> lock(resultLock);
    return completedRequest;
}

void PhaseWorker::Request(unsigned long request)
{
    latestRequest = request;
    Push(request);
}

int PhaseWorker::FirstPhase() const
{
    const int first = firstPhase;
    return first >= 0 && first < PhaseCount() ? first : 0;
}

// Until a pass has completed the pass goes on whatever comes after it: were it given up
// for every newer request, requests as frequent as passes would leave phases that no
// pass ever reaches.
bool PhaseWorker::Overtaken(unsigned long request)
{
    if (IsLatest(request))
        return false;
    std::lock_guard<std::mutex> lock(resultLock);
    return completedRequest != 0;
}

void PhaseWorker::Complete(unsigned long request)
{
    std::lock_guard<std::mutex> lock(resultLock);
    completedRequest = request;
}
