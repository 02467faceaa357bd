#pragma once
// Lists of listeners that are not owned: no null, no duplicates, removal of the first
// occurrence. TellListeners tells a copy, since a listener may unregister while it is told.
#include <algorithm>
#include <vector>

template <typename T> void AddListener(std::vector<T*>& listeners, T* listener)
{
    if (listener && std::find(listeners.begin(), listeners.end(), listener) == listeners.end())
        listeners.push_back(listener);
}

template <typename T> void RemoveListener(std::vector<T*>& listeners, T* listener)
{
    const auto found = std::find(listeners.begin(), listeners.end(), listener);
    if (found != listeners.end())
        listeners.erase(found);
}

template <typename T, typename Tell> void TellListeners(const std::vector<T*>& listeners, Tell tell)
{
    const std::vector<T*> copy = listeners;
    for (T* listener : copy)
        tell(listener);
}
