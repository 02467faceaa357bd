#pragma once

#include "INetCallback.h"

#include <mutex>
#include <string>

// Lets another thread stop a download at once: Cancel closes the transfer's request and
// wakes the downloading thread, which returns without waiting for the server.
class GXNetCancel
{
  public:
    GXNetCancel();
    ~GXNetCancel();
    GXNetCancel(const GXNetCancel&) = delete;
    GXNetCancel& operator=(const GXNetCancel&) = delete;

    // Any thread; a download given this object afterwards stops before it starts.
    void Cancel();
    bool IsCancelled() const;

  private:
    friend class GXNet;
    // The running download's request; false when already cancelled.
    bool Attach(void* request);
    // The download is done with its request; true when Cancel has closed it.
    bool Detach();

    mutable std::mutex m_mutex;
    void* m_event;
    void* m_request = nullptr;
    bool m_cancelled = false;
    bool m_closed = false;
};

class GXNet
{
  public:
    enum DownloadResult {
        Complete = 0,
        InvalidArgument = -1, // no address or file, or not an http or https address
        ConnectFailed = -2,   // no answer from the server
        HttpError = -3,       // the server answered with a status other than 200
        Incomplete = -4,      // the transfer stopped before all data arrived
        FileError = -5,       // the file could not be written
        Cancelled = -6,       // stopped through GXNetCancel
    };

    // Downloads the address (http or https, certificates checked) into file, blocking.
    // The data goes to file + ".part" first and takes the file's name only once it is
    // complete, replacing an older file; on failure or cancel nothing is left at either
    // name. callback and cancel may be null. Gives a DownloadResult.
    static int Download(const char* url, const std::wstring& file, INetCallback* callback,
                        GXNetCancel* cancel = nullptr);
    // The same with the file in the ANSI code page.
    static int Download(const char* url, const char* file, INetCallback* callback);
};
