/*
 * A single slot guarded by a mutex: Put overwrites the newest count and reports whether the slot
 * was empty, and Take empties it.
 */
#include "view3d/control/PendingProgress.h"

bool PendingProgress::Put(const LoadCount& count)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_newest = count;
    const bool wasWaiting = m_waiting;
    m_waiting = true;
    // True only for the first Put after a Take.
    return !wasWaiting;
}

bool PendingProgress::Take(LoadCount& count)
{
    std::lock_guard<std::mutex> lock(m_lock);
    if (!m_waiting)
        return false;
    count = m_newest;
    m_waiting = false;
    return true;
}
