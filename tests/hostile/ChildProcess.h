#pragma once

#include <windows.h>

#include <string>

// A child process whose standard output comes through a pipe, read without blocking (its
// standard error is dropped), in a job that ends it when this object (or the whole sweep)
// goes away.
class ChildProcess
{
  public:
    ChildProcess() = default;
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool Start(const std::string& commandLine);
    // The next whole line that has arrived, without its end; false when none has.
    bool ReadLine(std::string& line);
    bool HasEnded() const;
    DWORD ExitCode() const;
    // Private bytes committed by the child (its working set where that is larger).
    size_t MemoryBytes() const;
    void Kill();

  private:
    PROCESS_INFORMATION m_process{};
    HANDLE m_job = nullptr;
    HANDLE m_output = nullptr;
    std::string m_pending;
};
