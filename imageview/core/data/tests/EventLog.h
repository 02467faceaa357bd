/*
 * Records each data-center callback as a LoggedEvent, copying the request id, counts, path,
 * generation and SOP Instance UIDs out of the callback's data. Record appends under one mutex and
 * notifies a condition variable. WaitFinished and WaitProgress block on that variable until a
 * matching event exists or 60 seconds pass. The accessors return copies taken under the lock, so
 * tests can inspect events while callbacks keep arriving.
 */
#pragma once

#include <IGXDcmDataCenter.h>
#include <IGXDcmObject.h>

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

// One event as a listener saw it, with the SOP Instance UIDs of its objects.
struct LoggedEvent
{
    // Cleared is also the kind of a default-constructed event, which Finished returns when nothing
    // matches.
    enum Kind { Progress, Finished, Cleared } kind = Cleared;
    unsigned int id = 0;
    int total = 0;
    int done = 0;
    std::string path;
    // Tells a null path apart from an empty one, since path holds "" in both cases.
    bool hasPath = false;
    uint64_t generation = 0;
    std::vector<std::string> sopInstanceUIDs;
};

// A listener that records every event (from any thread) and lets the test wait for them.
class EventLog : public IGXDcmDataCenterCallback
{
  public:
    void OnLoadProgress(const GXLoadProgress& progress) override { Record(LoggedEvent::Progress, &progress); }
    void OnLoadFinished(const GXLoadProgress& result) override { Record(LoggedEvent::Finished, &result); }
    void OnCleared() override { Record(LoggedEvent::Cleared, nullptr); }

    // Waits (at most a minute) until the request's finished event has come; false otherwise.
    bool WaitFinished(unsigned int id)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        // The predicate is checked before waiting, so an event recorded before this call is found
        // at once; the result is the predicate's value when the wait ends.
        return m_changed.wait_for(lock, std::chrono::seconds(60),
                                  [&] { return FindFinished(id) != nullptr; });
    }
    // Waits until count progress events of the request have come.
    bool WaitProgress(unsigned int id, int count)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::seconds(60),
                                  [&] { return CountLocked(LoggedEvent::Progress, id) >= count; });
    }

    std::vector<LoggedEvent> Events()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Returns a copy, so callers iterate without holding the lock.
        return m_events;
    }
    std::vector<LoggedEvent> EventsOf(unsigned int id)
    {
        std::vector<LoggedEvent> of;
        for (const LoggedEvent& event : Events()) {
            // Cleared events are excluded because they carry id 0 and have no request.
            if (event.kind != LoggedEvent::Cleared && event.id == id)
                of.push_back(event);
        }
        return of;
    }
    int Count(LoggedEvent::Kind kind)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // An id of 0 matches events of every request.
        return CountLocked(kind, 0);
    }
    LoggedEvent Finished(unsigned int id)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const LoggedEvent* found = FindFinished(id);
        // An event with no match comes back default-constructed: kind Cleared, id 0, no UIDs.
        return found ? *found : LoggedEvent();
    }

  private:
    void Record(LoggedEvent::Kind kind, const GXLoadProgress* record)
    {
        // Everything is copied out while the callback runs; nothing from the callback's record is
        // kept.
        LoggedEvent event;
        event.kind = kind;
        if (record) {
            event.id = record->id;
            event.total = record->total;
            event.done = record->done;
            event.hasPath = record->path != nullptr;
            event.path = record->path ? record->path : "";
            event.generation = record->generation;
            for (int i = 0; i < record->objects.GetLength(); ++i)
                event.sopInstanceUIDs.push_back(record->objects.GetValue(i)->GetSopInstanceUID());
        }
        // The lock is taken only to append, after the copying.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_events.push_back(event);
        // Wakes every waiter; each one rechecks its own predicate.
        m_changed.notify_all();
    }
    const LoggedEvent* FindFinished(unsigned int id) const
    {
        for (const LoggedEvent& event : m_events) {
            if (event.kind == LoggedEvent::Finished && event.id == id)
                return &event;
        }
        return nullptr;
    }
    // Events of a kind, of request id (0: any request).
    int CountLocked(LoggedEvent::Kind kind, unsigned int id) const
    {
        int count = 0;
        for (const LoggedEvent& event : m_events)
            count += event.kind == kind && (id == 0 || event.id == id);
        return count;
    }

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<LoggedEvent> m_events;
};
