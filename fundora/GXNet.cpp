#include "GXNet.h"

#include "GXPath.h"
#include "GXUtil.h"
#include "HttpUrl.h"

#include <windows.h>
#include <winhttp.h>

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

} // namespace

int GXNet::Download(const char* url, const char* file, INetCallback* callback)
{
    HttpUrl address;
    if (!url || !file || !*file || !SplitHttpUrl(GXUtil::C2WStr(url), address))
        return InvalidArgument;
    const std::wstring target = GXPath::ToSystemPath(GXUtil::C2WStr(file));
    if (target.empty())
        return InvalidArgument;

    InternetHandle session(WinHttpOpen(L"OrvaView", WINHTTP_ACCESS_TYPE_DEFAULT_PROXY, WINHTTP_NO_PROXY_NAME,
                                       WINHTTP_NO_PROXY_BYPASS, 0));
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
    if (!WinHttpSendRequest(request.get(), WINHTTP_NO_ADDITIONAL_HEADERS, 0, WINHTTP_NO_REQUEST_DATA, 0, 0,
                            0) ||
        !WinHttpReceiveResponse(request.get(), nullptr))
        return ConnectFailed;

    unsigned long long status = 0;
    if (!QueryNumber(request.get(), WINHTTP_QUERY_STATUS_CODE, status) || status != 200)
        return HttpError;
    unsigned long long total = 0;
    const bool sized = QueryNumber(request.get(), WINHTTP_QUERY_CONTENT_LENGTH, total);

    PartFile part(target + L".part");
    if (!part.IsOpen())
        return FileError;

    unsigned long long received = 0;
    std::vector<char> buffer(64 * 1024);
    for (;;) {
        DWORD read = 0;
        if (!WinHttpReadData(request.get(), buffer.data(), DWORD(buffer.size()), &read))
            return Incomplete;
        if (read == 0)
            break;
        if (!part.Write(buffer.data(), read))
            return FileError;
        received += read;
        if (callback)
            callback->OnProgress(double(sized ? total : 0), double(received));
    }
    if (sized && received != total)
        return Incomplete;
    return part.RenameTo(target) ? Complete : FileError;
}
