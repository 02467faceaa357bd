#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <windows.h>

// One asynchronous load request, made by the requesting thread and freed by the loader thread.
struct GXLoadRequest
{
    unsigned int id = 0;
    uint64_t generation = 0;
    std::vector<std::string> paths;
};

// What the loader thread runs for each request.
class ILoadRequestHandler
{
  public:
    virtual void HandleLoadRequest(const GXLoadRequest& request) = 0;

  protected:
    ~ILoadRequestHandler() = default;
};

// A thread with a message queue that receives load requests as thread message 8123
// (handler, request) and runs them one after the other in the order posted.
class LoaderThread
{
  public:
    static const UINT RequestMessage = 8123;

    LoaderThread() = default;
    ~LoaderThread();
    LoaderThread(const LoaderThread&) = delete;
    LoaderThread& operator=(const LoaderThread&) = delete;

    // Starts the thread and returns once its message queue exists; false when it cannot start.
    bool Start();
    // Hands the request to the thread, which frees it; false (request not taken) when the
    // post fails.
    bool Post(ILoadRequestHandler* handler, std::unique_ptr<GXLoadRequest>& request);
    // Makes the thread leave its loop once the requests before have run, and waits for its
    // end while serving messages sent to the calling thread. Requests left in the queue
    // are freed unrun.
    void Stop();

  private:
    static unsigned __stdcall ThreadMain(void* context);
    void Run();

    HANDLE m_thread = nullptr;
    DWORD m_threadId = 0;
    HANDLE m_ready = nullptr;
};
