#pragma once

// A tiny HTTP server on 127.0.0.1 and an ephemeral port, for tests that must not leave the
// machine. It answers every connection with one fixed response, or holds it open unanswered.

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace orvani::test
{
class LocalHttpServer
{
public:
    // A complete "200 OK" response carrying the body.
    static std::string ok(const std::string& body, const std::string& contentType = "application/json");
    // Answers nothing: each connection is held until the server stops.
    static std::string silent() { return {}; }

    explicit LocalHttpServer(std::string response);
    ~LocalHttpServer();
    LocalHttpServer(const LocalHttpServer&) = delete;
    LocalHttpServer& operator=(const LocalHttpServer&) = delete;

    int port() const noexcept { return boundPort; }
    // "http://127.0.0.1:<port>"
    std::string address() const;
    // The request lines received so far ("GET /path HTTP/1.1").
    std::vector<std::string> requests() const;

    // A port on 127.0.0.1 that refuses connections (bound once, then released).
    static int refusedPort();

private:
    void run();
    void serve(int connection);

    const std::string response;
    int listener = -1;
    int boundPort = 0;
    std::atomic<bool> stopping{false};
    mutable std::mutex lock;
    std::vector<std::string> received;
    std::thread thread;
};
} // namespace orvani::test
