#pragma once

#include <mutex>

// A recursive mutex: the thread that holds it may take it again, and must release it as
// often as it took it. Any thread may use it.
class GXMutex
{
  public:
    GXMutex() = default;
    GXMutex(const GXMutex&) = delete;
    GXMutex& operator=(const GXMutex&) = delete;

    void Lock() { m_mutex.lock(); }
    void Unlock() { m_mutex.unlock(); }

  private:
    std::recursive_mutex m_mutex;
};

// Holds a GXMutex for the lifetime of a scope.
class GXMutexLock
{
  public:
    explicit GXMutexLock(GXMutex& mutex) : m_mutex(mutex) { m_mutex.Lock(); }
    ~GXMutexLock() { m_mutex.Unlock(); }
    GXMutexLock(const GXMutexLock&) = delete;
    GXMutexLock& operator=(const GXMutexLock&) = delete;

  private:
    GXMutex& m_mutex;
};
