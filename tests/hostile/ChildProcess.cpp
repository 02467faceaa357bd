/*
 * Starts a command line as a child process and lets the caller watch it without blocking. Start
 * creates the child suspended, puts it in a job that kills it when the job's last handle closes,
 * and only then resumes it. The child's standard output goes into a pipe whose read end this
 * object keeps, and its standard error goes to NUL. ReadLine keeps any partial line in m_pending
 * between calls. The destructor kills a child that is still running and then closes every handle
 * that was opened.
 */
#include "ChildProcess.h"

#include <psapi.h>

#include <algorithm>
#include <vector>

ChildProcess::~ChildProcess()
{
    // Kill waits up to 10 s for the process to end, so the handles below are closed after the
    // process has gone.
    if (m_process.hProcess && !HasEnded())
        Kill();
    // Any handle is still null when Start failed before creating it, so only the handles that were
    // opened get closed.
    for (HANDLE handle : {m_process.hProcess, m_process.hThread, m_job, m_output}) {
        if (handle)
            CloseHandle(handle);
    }
}

bool ChildProcess::Start(const std::string& commandLine)
{
    SECURITY_ATTRIBUTES inheritable{sizeof inheritable, nullptr, TRUE};
    HANDLE write = nullptr;
    if (!CreatePipe(&m_output, &write, &inheritable, 1 << 16))
        return false;
    // Only the write end and the NUL handle should reach the child, so the read end stops being
    // inheritable.
    SetHandleInformation(m_output, HANDLE_FLAG_INHERIT, 0);

    // If the job cannot be made, the child still runs; it just is not ended together with this
    // object.
    m_job = CreateJobObjectW(nullptr, nullptr);
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
    limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
    if (m_job)
        SetInformationJobObject(m_job, JobObjectExtendedLimitInformation, &limits, sizeof limits);

    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = write;
    // The DICOM library's messages about each broken file would drown the sweep's report.
    HANDLE nothing =
        CreateFileW(L"NUL", GENERIC_WRITE, FILE_SHARE_WRITE, &inheritable, OPEN_EXISTING, 0, nullptr);
    startup.hStdError = nothing;
    std::vector<char> command(commandLine.begin(), commandLine.end());
    command.push_back('\0');
    // CREATE_SUSPENDED lets the child be placed in the job before it runs any code; the TRUE
    // passes the inheritable write end and NUL handle. The command is passed as a writable,
    // NUL-terminated copy.
    const bool started = CreateProcessA(nullptr, command.data(), nullptr, nullptr, TRUE, CREATE_SUSPENDED,
                                        nullptr, nullptr, &startup, &m_process);
    // The parent's copies of the write end and NUL are closed in every case, so the pipe reports
    // its end once the child closes its own copy.
    CloseHandle(write);
    CloseHandle(nothing);
    if (!started)
        return false;
    if (m_job)
        AssignProcessToJobObject(m_job, m_process.hProcess);
    ResumeThread(m_process.hThread);
    return true;
}

bool ChildProcess::ReadLine(std::string& line)
{
    for (;;) {
        const size_t end = m_pending.find('\n');
        if (end != std::string::npos) {
            line = m_pending.substr(0, end);
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            m_pending.erase(0, end + 1);
            return true;
        }
        DWORD available = 0;
        // No waiting bytes, or a failed peek, returns false; any partial line stays in m_pending.
        // For example, m_pending "ab\r\ncd" gives line "ab" and keeps "cd".
        if (!PeekNamedPipe(m_output, nullptr, 0, nullptr, &available, nullptr) || available == 0)
            return false;
        char buffer[4096];
        DWORD read = 0;
        if (!ReadFile(m_output, buffer, std::min<DWORD>(available, sizeof buffer), &read, nullptr) ||
            read == 0)
            return false;
        m_pending.append(buffer, read);
    }
}

bool ChildProcess::HasEnded() const
{
    return WaitForSingleObject(m_process.hProcess, 0) == WAIT_OBJECT_0;
}

DWORD ChildProcess::ExitCode() const
{
    DWORD code = 0;
    GetExitCodeProcess(m_process.hProcess, &code);
    return code;
}

size_t ChildProcess::MemoryBytes() const
{
    PROCESS_MEMORY_COUNTERS_EX counters{};
    counters.cb = sizeof counters;
    if (!GetProcessMemoryInfo(m_process.hProcess, reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&counters),
                              sizeof counters))
        return 0;
    return std::max<size_t>(counters.PrivateUsage, counters.WorkingSetSize);
}

void ChildProcess::Kill()
{
    // The fixed exit code 9 is what ExitCode reports for a killed child.
    TerminateProcess(m_process.hProcess, 9);
    WaitForSingleObject(m_process.hProcess, 10000);
}
