#include "GXNet.h"

#include "GXPath.h"
#include "GXUtil.h"
#include "HttpUrl.h"

#include <windows.h>
#include <winhttp.h>

#include <algorithm>
#include <atomic>
#include <cwchar>
#include <memory>
#include <string>
#include <vector>

namespace {

struct InternetCloser
{
    void operator()(HINTERNET handle) const { WinHttpCloseHandle(handle); }
};
using InternetHandle = std::unique_ptr<void, InternetCloser>;

// The partial file: deleted unless it was renamed to the target.
class PartFile
{
  public:
    explicit PartFile(std::wstring path) : m_path(std::move(path))
    {
        m_handle = CreateFileW(m_path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
    }
    ~PartFile()
    {
        Close();
        if (!m_kept)
            DeleteFileW(m_path.c_str());
    }
    PartFile(const PartFile&) = delete;
    PartFile& operator=(const PartFile&) = delete;

    bool IsOpen() const { return m_handle != INVALID_HANDLE_VALUE; }

    bool Write(const char* data, DWORD size)
    {
        DWORD written = 0;
        return ::WriteFile(m_handle, data, size, &written, nullptr) && written == size;
    }

    bool RenameTo(const std::wstring& target)
    {
        if (!FlushFileBuffers(m_handle))
            return false;
        Close();
        m_kept =
            MoveFileExW(m_path.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
        return m_kept;
    }

  private:
    void Close()
    {
        if (IsOpen())
            CloseHandle(m_handle);
        m_handle = INVALID_HANDLE_VALUE;
    }

    std::wstring m_path;
    HANDLE m_handle = INVALID_HANDLE_VALUE;
    bool m_kept = false;
};

bool QueryNumber(HINTERNET request, DWORD query, unsigned long long& value)
{
    wchar_t text[32] = {};
    DWORD size = sizeof(text);
    if (!WinHttpQueryHeaders(request, query, WINHTTP_HEADER_NAME_BY_INDEX, text, &size,
                             WINHTTP_NO_HEADER_INDEX))
        return false;
    wchar_t* end = nullptr;
    value = std::wcstoull(text, &end, 10);
    return end != text && *end == L'\0';
}

constexpr DWORD kBlockSize = 64 * 1024;

// One request driven asynchronously: WinHTTP tells each finished step through OnStatus on
// its own thread, and the downloading thread waits for that or for a cancel. The record
// is shared with WinHTTP until the handle's closing notice, its last, so that a step that
// ends after a cancel (the download long gone) still writes into live memory.
class AsyncRequest
{
  public:
    static AsyncRequest* Create() { return new AsyncRequest; }

    // Binds the record to the request; false when WinHTTP refuses the callback.
    bool Bind(HINTERNET request)
    {
        DWORD_PTR context = reinterpret_cast<DWORD_PTR>(this);
        if (!WinHttpSetOption(request, WINHTTP_OPTION_CONTEXT_VALUE, &context, sizeof(context)))
            return false;
        if (WinHttpSetStatusCallback(request, OnStatus,
                                     WINHTTP_CALLBACK_FLAG_ALL_COMPLETIONS | WINHTTP_CALLBACK_FLAG_HANDLES,
                                     0) == WINHTTP_INVALID_STATUS_CALLBACK)
            return false;
        ++m_owners;
        return true;
    }

    void Release()
    {
        if (--m_owners == 0)
            delete this;
    }

    // Waits for the step's notice; false when it is not the expected one or the download
    // was cancelled first.
    bool Wait(DWORD expected, HANDLE cancelled)
    {
        const HANDLE events[2] = {m_done, cancelled};
        if (WaitForMultipleObjects(cancelled ? 2 : 1, events, FALSE, INFINITE) != WAIT_OBJECT_0)
            return false;
        return m_status == expected;
    }

    char* Buffer() { return m_buffer.data(); }
    DWORD Length() const { return m_length; }

  private:
    AsyncRequest() : m_done(CreateEventW(nullptr, FALSE, FALSE, nullptr)), m_buffer(kBlockSize) {}
    ~AsyncRequest() { CloseHandle(m_done); }

    static void CALLBACK OnStatus(HINTERNET, DWORD_PTR context, DWORD status, void* information, DWORD length)
    {
        auto* request = reinterpret_cast<AsyncRequest*>(context);
        if (!request)
            return;
        if (status == WINHTTP_CALLBACK_STATUS_HANDLE_CLOSING) {
            request->Release();
            return;
        }
        request->m_status = status;
        // Bytes ready to read, or bytes read.
        request->m_length = status == WINHTTP_CALLBACK_STATUS_DATA_AVAILABLE && information
                                ? *static_cast<const DWORD*>(information)
                                : length;
        SetEvent(request->m_done);
    }

    HANDLE m_done;
    std::vector<char> m_buffer;
    std::atomic<int> m_owners{1};
    DWORD m_status = 0;
    DWORD m_length = 0;
};

struct AsyncRequestReleaser
{
    void operator()(AsyncRequest* request) const { request->Release(); }
};

} // namespace

GXNetCancel::GXNetCancel() : m_event(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}

GXNetCancel::~GXNetCancel()
{
    CloseHandle(m_event);
}

void GXNetCancel::Cancel()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_cancelled = true;
    SetEvent(m_event);
    if (m_request && !m_closed) {
        WinHttpCloseHandle(m_request);
        m_closed = true;
    }
}

bool GXNetCancel::IsCancelled() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_cancelled;
}

bool GXNetCancel::Attach(void* request)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_request = request;
    m_closed = false;
    return !m_cancelled;
}

bool GXNetCancel::Detach()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_request = nullptr;
    return m_closed;
}

int GXNet::Download(const char* url, const char* file, INetCallback* callback)
{
    if (!file)
        return InvalidArgument;
    return Download(url, GXUtil::C2WStr(file), callback);
}

int GXNet::Download(const char* url, const std::wstring& file, INetCallback* callback, GXNetCancel* cancel)
{
    HttpUrl address;
    if (!url || file.empty() || !SplitHttpUrl(GXUtil::C2WStr(url), address))
        return InvalidArgument;
    const std::wstring target = GXPath::ToSystemPath(file);
    if (target.empty())
        return InvalidArgument;

    InternetHandle session(WinHttpOpen(L"OrvaView", WINHTTP_ACCESS_TYPE_DEFAULT_PROXY, WINHTTP_NO_PROXY_NAME,
                                       WINHTTP_NO_PROXY_BYPASS, WINHTTP_FLAG_ASYNC));
    if (!session)
        return ConnectFailed;
    InternetHandle connection(WinHttpConnect(session.get(), address.host.c_str(), address.port, 0));
    if (!connection)
        return ConnectFailed;
    InternetHandle request(WinHttpOpenRequest(connection.get(), L"GET", address.pathAndQuery.c_str(), nullptr,
                                              WINHTTP_NO_REFERER, WINHTTP_DEFAULT_ACCEPT_TYPES,
                                              address.secure ? WINHTTP_FLAG_SECURE : 0));
    if (!request)
        return ConnectFailed;
    const std::unique_ptr<AsyncRequest, AsyncRequestReleaser> async(AsyncRequest::Create());
    if (!async->Bind(request.get()))
        return ConnectFailed;
    // While it lives, a cancel closes the request; afterwards the request is the download's
    // again, and a request that the cancel closed is not closed a second time.
    struct CancelScope
    {
        GXNetCancel* cancel;
        InternetHandle& request;
        ~CancelScope()
        {
            if (cancel && cancel->Detach())
                request.release();
        }
    };
    const bool attached = cancel && cancel->Attach(request.get());
    const CancelScope cancelScope{attached ? cancel : nullptr, request};
    const HANDLE cancelled = cancel ? static_cast<HANDLE>(cancel->m_event) : nullptr;
    // Once cancelled, the request is closed and every later step fails: that is the cancel.
    const auto stopped = [cancel](int result) {
        return cancel && cancel->IsCancelled() ? int(Cancelled) : result;
    };
    if (cancel && !attached)
        return Cancelled;

    if (!WinHttpSendRequest(request.get(), WINHTTP_NO_ADDITIONAL_HEADERS, 0, WINHTTP_NO_REQUEST_DATA, 0, 0,
                            reinterpret_cast<DWORD_PTR>(async.get())) ||
        !async->Wait(WINHTTP_CALLBACK_STATUS_SENDREQUEST_COMPLETE, cancelled) ||
        !WinHttpReceiveResponse(request.get(), nullptr) ||
        !async->Wait(WINHTTP_CALLBACK_STATUS_HEADERS_AVAILABLE, cancelled))
        return stopped(ConnectFailed);

    unsigned long long status = 0;
    if (!QueryNumber(request.get(), WINHTTP_QUERY_STATUS_CODE, status) || status != 200)
        return stopped(HttpError);
    unsigned long long total = 0;
    const bool sized = QueryNumber(request.get(), WINHTTP_QUERY_CONTENT_LENGTH, total);

    PartFile part(target + L".part");
    if (!part.IsOpen())
        return FileError;

    unsigned long long received = 0;
    for (;;) {
        // Only what has arrived is read: a read of more may wait on this thread for the
        // rest (Wine fills the whole buffer), where a cancel cannot reach it.
        if (!WinHttpQueryDataAvailable(request.get(), nullptr) ||
            !async->Wait(WINHTTP_CALLBACK_STATUS_DATA_AVAILABLE, cancelled))
            return stopped(Incomplete);
        const DWORD available = std::min(async->Length(), kBlockSize);
        if (available == 0)
            break;
        if (!WinHttpReadData(request.get(), async->Buffer(), available, nullptr) ||
            !async->Wait(WINHTTP_CALLBACK_STATUS_READ_COMPLETE, cancelled))
            return stopped(Incomplete);
        const DWORD read = async->Length();
        if (read == 0)
            break;
        if (!part.Write(async->Buffer(), read))
            return FileError;
        received += read;
        if (callback)
            callback->OnProgress(double(sized ? total : 0), double(received));
    }
    if (sized && received != total)
        return stopped(Incomplete);
    if (cancel && cancel->IsCancelled())
        return Cancelled;
    return part.RenameTo(target) ? Complete : FileError;
}
