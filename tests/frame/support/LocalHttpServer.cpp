/*
 * Accepts loopback connections on a background thread and serves them one after another: it reads
 * to the end of the request headers, records the request line, then sends the fixed response or,
 * if that is empty, holds the connection until the server stops. A held connection therefore keeps
 * later ones waiting in the listen queue. Waits are cut into short polls so that the stopping flag
 * is noticed, and the recorded lines are shared with the calling thread under a mutex.
 */
#include "LocalHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace orvani::test
{
namespace
{
int bindLoopback(int& port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        throw std::runtime_error("socket failed");
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system pick a free port; getsockname then reads back which one it was.
    address.sin_port = 0;
    socklen_t length = sizeof(address);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0)
    {
        ::close(fd);
        throw std::runtime_error("bind failed");
    }
    port = ntohs(address.sin_port);
    return fd;
}

bool waitReadable(int fd, int timeoutMs)
{
    pollfd p{fd, POLLIN, 0};
    // Also true on a hang-up or error, where the caller's recv returns 0 or less and ends its
    // loop.
    return ::poll(&p, 1, timeoutMs) > 0;
}
} // namespace

std::string LocalHttpServer::ok(const std::string& body, const std::string& contentType)
{
    return "HTTP/1.1 200 OK\r\nContent-Type: " + contentType +
           "\r\nContent-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
}

int LocalHttpServer::refusedPort()
{
    int port = 0;
    ::close(bindLoopback(port));
    return port;
}

LocalHttpServer::LocalHttpServer(std::string responseToSend) : response(std::move(responseToSend))
{
    listener = bindLoopback(boundPort);
    // A throwing constructor never reaches the destructor, so the listener is closed here.
    if (::listen(listener, 8) != 0)
    {
        ::close(listener);
        throw std::runtime_error("listen failed");
    }
    // Started last, since run() polls the listener at once.
    thread = std::thread([this] { run(); });
}

LocalHttpServer::~LocalHttpServer()
{
    stopping = true;
    // The thread must end before the listener closes, because run() still uses it.
    thread.join();
    ::close(listener);
}

std::string LocalHttpServer::address() const
{
    return "http://127.0.0.1:" + std::to_string(boundPort);
}

std::vector<std::string> LocalHttpServer::requests() const
{
    const std::lock_guard<std::mutex> guard(lock);
    return received;
}

void LocalHttpServer::run()
{
    while (!stopping)
    {
        if (!waitReadable(listener, 10))
            continue;
        const int connection = ::accept(listener, nullptr, nullptr);
        if (connection >= 0)
            serve(connection);
    }
}

void LocalHttpServer::serve(int connection)
{
    std::string request;
    char buffer[1024];
    while (!stopping && request.find("\r\n\r\n") == std::string::npos)
    {
        if (!waitReadable(connection, 10))
            continue;
        const auto n = ::recv(connection, buffer, sizeof(buffer), 0);
        if (n <= 0)
            break;
        request.append(buffer, static_cast<size_t>(n));
    }
    {
        const std::lock_guard<std::mutex> guard(lock);
        // Stored before answering, so a client holding its response finds its line in requests().
        // If no line end arrived, the whole text is kept.
        received.push_back(request.substr(0, request.find("\r\n")));
    }

    if (response.empty())
    {
        while (!stopping)
            waitReadable(connection, 10);
    }
    else
    {
        size_t sent = 0;
        while (sent < response.size())
        {
            // May take only part of the data, hence the loop. MSG_NOSIGNAL turns a vanished client
            // into an error return instead of a SIGPIPE.
            const auto n = ::send(connection, response.data() + sent, response.size() - sent, MSG_NOSIGNAL);
            if (n <= 0)
                break;
            sent += static_cast<size_t>(n);
        }
        ::shutdown(connection, SHUT_WR);
        // Let the client read everything before the socket goes.
        while (!stopping && waitReadable(connection, 100) &&
               ::recv(connection, buffer, sizeof(buffer), 0) > 0)
        {
        }
    }
    ::close(connection);
}
} // namespace orvani::test
