#pragma once
// An HTTP server on 127.0.0.1 and a free port for tests: it takes connections one at a
// time until destroyed, records every request and answers each with the reply its
// handler makes. A reply may stop after some of its body until Release(). An answer goes
// at the client's pace, however slow, and ends when the server is destroyed.
#include <winsock2.h>
#include <ws2tcpip.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct TestHttpRequest
{
    std::string method;
    std::string target; // path and query
    std::string head;   // request line and header fields
    std::string body;
};

struct TestHttpReply
{
    std::string status = "200 OK";
    std::string fields; // extra header lines, each ending in CRLF
    std::string body;
    bool withLength = true;                // send Content-Length
    size_t pauseAfter = std::string::npos; // body bytes sent before waiting for Release()
};

class TestHttpServer
{
  public:
    using Handler = std::function<TestHttpReply(const TestHttpRequest&)>;

    // Answers every request with the same reply.
    explicit TestHttpServer(const TestHttpReply& reply)
        : TestHttpServer([reply](const TestHttpRequest&) { return reply; })
    {
    }

    explicit TestHttpServer(Handler handler) : m_handler(std::move(handler))
    {
        WSADATA data;
        WSAStartup(MAKEWORD(2, 2), &data);
        m_listener = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
        sockaddr_in address = {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof(address));
        listen(m_listener, 8);
        int length = sizeof(address);
        getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length);
        m_port = ntohs(address.sin_port);
        m_thread = std::thread([this] { Serve(); });
    }

    ~TestHttpServer()
    {
        Release();
        m_stopping = true;       // ends the answer
        closesocket(m_listener); // ends the accept
        m_thread.join();
        WSACleanup();
    }

    TestHttpServer(const TestHttpServer&) = delete;
    TestHttpServer& operator=(const TestHttpServer&) = delete;

    std::string Url(const std::string& path = "") const
    {
        return "http://127.0.0.1:" + std::to_string(m_port) + path;
    }

    std::vector<TestHttpRequest> Requests()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_requests;
    }

    void Release()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_released = true;
        m_releasedChanged.notify_all();
    }

    // A port where nothing listens.
    static std::string DeadUrl()
    {
        WSADATA data;
        WSAStartup(MAKEWORD(2, 2), &data);
        SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
        sockaddr_in address = {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(s, reinterpret_cast<sockaddr*>(&address), sizeof(address));
        int length = sizeof(address);
        getsockname(s, reinterpret_cast<sockaddr*>(&address), &length);
        closesocket(s);
        WSACleanup();
        return "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port));
    }

  private:
    void Serve()
    {
        for (;;) {
            SOCKET client = accept(m_listener, nullptr, nullptr);
            if (client == INVALID_SOCKET)
                return;
            if (m_stopping) {
                closesocket(client);
                return;
            }
            // Without blocking, so that the answer sees when the server is destroyed.
            u_long nonBlocking = 1;
            ioctlsocket(client, FIONBIO, &nonBlocking);
            Answer(client);
            closesocket(client);
        }
    }

    void Answer(SOCKET client)
    {
        TestHttpRequest request;
        if (!ReadRequest(client, request))
            return;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_requests.push_back(request);
        }
        const TestHttpReply reply = m_handler(request);
        std::string head = "HTTP/1.1 " + reply.status + "\r\n" + reply.fields;
        if (reply.withLength)
            head += "Content-Length: " + std::to_string(reply.body.size()) + "\r\n";
        head += "Connection: close\r\n\r\n";
        const size_t first = std::min(reply.pauseAfter, reply.body.size());
        if (SendAll(client, head) && SendAll(client, reply.body.substr(0, first)) &&
            first < reply.body.size()) {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_releasedChanged.wait(lock, [this] { return m_released; });
            lock.unlock();
            SendAll(client, reply.body.substr(first));
        }
        shutdown(client, SD_SEND);
        char buffer[4096];
        while (Receive(client, buffer, sizeof(buffer)) > 0) {
        }
    }

    bool ReadRequest(SOCKET client, TestHttpRequest& request)
    {
        std::string data;
        char buffer[4096];
        size_t headEnd = std::string::npos;
        while ((headEnd = data.find("\r\n\r\n")) == std::string::npos) {
            const int n = Receive(client, buffer, sizeof(buffer));
            if (n <= 0)
                return false;
            data.append(buffer, size_t(n));
        }
        request.head = data.substr(0, headEnd + 2);
        const size_t space = request.head.find(' ');
        const size_t space2 = request.head.find(' ', space + 1);
        request.method = request.head.substr(0, space);
        request.target = request.head.substr(space + 1, space2 - space - 1);
        size_t length = 0;
        std::string lower = request.head;
        for (char& c : lower)
            c = char(tolower(static_cast<unsigned char>(c)));
        const size_t field = lower.find("\r\ncontent-length:");
        if (field != std::string::npos)
            length = std::stoul(request.head.substr(field + 17));
        request.body = data.substr(headEnd + 4);
        while (request.body.size() < length) {
            const int n = Receive(client, buffer, sizeof(buffer));
            if (n <= 0)
                return false;
            request.body.append(buffer, size_t(n));
        }
        return true;
    }

    // Waits until the client has sent more (or can take more); false once the server is
    // being destroyed.
    bool WaitForClient(SOCKET client, bool toSend)
    {
        while (!m_stopping) {
            fd_set ready;
            FD_ZERO(&ready);
            FD_SET(client, &ready);
            timeval stopCheck{0, 100000};
            const int count =
                select(0, toSend ? nullptr : &ready, toSend ? &ready : nullptr, nullptr, &stopCheck);
            if (count != 0)
                return count > 0;
        }
        return false;
    }

    // What recv gives, waiting for the client as long as it takes; -1 once the server is
    // being destroyed.
    int Receive(SOCKET client, char* buffer, int size)
    {
        for (;;) {
            const int n = recv(client, buffer, size, 0);
            if (n >= 0 || WSAGetLastError() != WSAEWOULDBLOCK)
                return n;
            if (!WaitForClient(client, false))
                return -1;
        }
    }

    bool SendAll(SOCKET client, const std::string& data)
    {
        size_t sent = 0;
        while (sent < data.size()) {
            const int n =
                send(client, data.data() + sent, int(std::min<size_t>(data.size() - sent, 1 << 20)), 0);
            if (n > 0)
                sent += size_t(n);
            else if (WSAGetLastError() != WSAEWOULDBLOCK || !WaitForClient(client, true))
                return false;
        }
        return true;
    }

    Handler m_handler;
    SOCKET m_listener = INVALID_SOCKET;
    unsigned short m_port = 0;
    std::thread m_thread;
    std::mutex m_mutex;
    std::condition_variable m_releasedChanged;
    bool m_released = false;
    std::atomic<bool> m_stopping{false};
    std::vector<TestHttpRequest> m_requests;
};
