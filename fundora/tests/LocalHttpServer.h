/*
 * Serves exactly one scripted HTTP exchange for tests. The constructor binds a loopback listener
 * to a port the system picks, reads that port back, and starts a thread that accepts one client.
 * The thread records the request head, writes the scripted reply, half-closes the connection, and
 * drains until the client closes. The destructor closes the listener before joining, so a test
 * that never connects still ends.
 */
#pragma once

#include <winsock2.h>
#include <ws2tcpip.h>

#include <string>
#include <thread>

// A one-shot HTTP server on 127.0.0.1 and a free port: it reads one request, sends the
// scripted head and the first bodyBytesSent bytes of body, then closes the connection.
class LocalHttpServer
{
  public:
    LocalHttpServer(std::string head, std::string body, size_t bodyBytesSent)
        : m_head(std::move(head)), m_body(std::move(body)), m_bodyBytesSent(bodyBytesSent)
    {
        WSADATA data;
        WSAStartup(MAKEWORD(2, 2), &data);
        m_listener = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
        sockaddr_in address = {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Port 0 lets the system choose a free port; getsockname below reads which one it took.
        address.sin_port = 0;
        bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof(address));
        listen(m_listener, 1);
        int length = sizeof(address);
        getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length);
        m_port = ntohs(address.sin_port);
        m_thread = std::thread([this] { Serve(); });
    }

    ~LocalHttpServer()
    {
        closesocket(m_listener); // ends an accept that never got a client
        m_thread.join();
        WSACleanup();
    }

    LocalHttpServer(const LocalHttpServer&) = delete;
    LocalHttpServer& operator=(const LocalHttpServer&) = delete;

    std::string Url(const std::string& path) const
    {
        return "http://127.0.0.1:" + std::to_string(m_port) + path;
    }

    // The server thread writes this without a lock, so read it only after the client has received
    // the reply, by which point reading has stopped.
    const std::string& RequestSeen() const { return m_request; }

  private:
    void Serve()
    {
        SOCKET client = accept(m_listener, nullptr, nullptr);
        if (client == INVALID_SOCKET)
            return;
        char buffer[4096];
        // Reads only up to the blank line that ends the head; a request body is not waited for,
        // and if the client closes early the reply is still sent.
        while (m_request.find("\r\n\r\n") == std::string::npos) {
            const int n = recv(client, buffer, sizeof(buffer), 0);
            if (n <= 0)
                break;
            m_request.append(buffer, size_t(n));
        }
        SendAll(client, m_head);
        // Sending fewer bytes than a Content-Length in m_head promises lets tests see a cut-off
        // download; substr clamps a count past the body's end.
        SendAll(client, m_body.substr(0, m_bodyBytesSent));
        shutdown(client, SD_SEND);
        // Waiting for the client to close first keeps the socket from being closed with unread
        // data, which could reset the connection before the client reads the reply.
        while (recv(client, buffer, sizeof(buffer), 0) > 0) {
        }
        closesocket(client);
    }

    static void SendAll(SOCKET client, const std::string& data)
    {
        size_t sent = 0;
        while (sent < data.size()) {
            const int n = send(client, data.data() + sent, int(data.size() - sent), 0);
            if (n <= 0)
                return;
            sent += size_t(n);
        }
    }

    std::string m_head;
    std::string m_body;
    size_t m_bodyBytesSent;
    SOCKET m_listener = INVALID_SOCKET;
    unsigned short m_port = 0;
    std::string m_request;
    std::thread m_thread;
};
