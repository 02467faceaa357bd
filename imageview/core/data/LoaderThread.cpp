#include "LoaderThread.h"

#include <process.h>

namespace {

// Waits for handle while letting messages sent to this thread through: a thread blocked
// in SendMessage to us may be what handle is waiting for. retry runs every few
// milliseconds until it reports success.
template <typename Retry> void WaitServingSentMessages(HANDLE handle, Retry retry)
{
    bool settled = retry();
    for (;;) {
        MSG message;
        PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
        const DWORD result =
            MsgWaitForMultipleObjects(1, &handle, FALSE, settled ? INFINITE : 10, QS_SENDMESSAGE);
        if (result == WAIT_OBJECT_0)
            return;
        if (result == WAIT_FAILED) {
            WaitForSingleObject(handle, INFINITE);
            return;
        }
        if (!settled)
            settled = retry();
    }
}

} // namespace

LoaderThread::~LoaderThread()
{
    Stop();
}

bool LoaderThread::Start()
{
    m_ready = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (!m_ready)
        return false;
    unsigned threadId = 0;
    m_thread = reinterpret_cast<HANDLE>(_beginthreadex(nullptr, 0, ThreadMain, this, 0, &threadId));
    if (m_thread) {
        m_threadId = threadId;
        const HANDLE handles[] = {m_ready, m_thread};
        if (WaitForMultipleObjects(2, handles, FALSE, INFINITE) != WAIT_OBJECT_0) {
            CloseHandle(m_thread); // the thread ended before it had its queue
            m_thread = nullptr;
        }
    }
    CloseHandle(m_ready);
    m_ready = nullptr;
    return m_thread != nullptr;
}

bool LoaderThread::Post(ILoadRequestHandler* handler, std::unique_ptr<GXLoadRequest>& request)
{
    if (!m_thread || !handler || !request ||
        !PostThreadMessageW(m_threadId, RequestMessage, reinterpret_cast<WPARAM>(handler),
                            reinterpret_cast<LPARAM>(request.get())))
        return false;
    request.release();
    return true;
}

void LoaderThread::Stop()
{
    if (!m_thread)
        return;
    // The quit message queues behind the requests posted before; when the queue is full it
    // is posted again until it fits.
    WaitServingSentMessages(m_thread,
                            [this] { return PostThreadMessageW(m_threadId, WM_QUIT, 0, 0) != FALSE; });
    CloseHandle(m_thread);
    m_thread = nullptr;
}

unsigned __stdcall LoaderThread::ThreadMain(void* context)
{
    static_cast<LoaderThread*>(context)->Run();
    return 0;
}

void LoaderThread::Run()
{
    MSG message;
    PeekMessageW(&message, nullptr, WM_USER, WM_USER, PM_NOREMOVE); // makes the queue
    SetEvent(m_ready);
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        if (message.message != RequestMessage)
            continue;
        std::unique_ptr<GXLoadRequest> request(reinterpret_cast<GXLoadRequest*>(message.lParam));
        if (request && message.wParam)
            reinterpret_cast<ILoadRequestHandler*>(message.wParam)->HandleLoadRequest(*request);
    }
    while (PeekMessageW(&message, nullptr, RequestMessage, RequestMessage, PM_REMOVE))
        delete reinterpret_cast<GXLoadRequest*>(message.lParam);
}
