// Loopback peers for what a real server won't do on demand.
//
// ScriptedHttpServer answers each HTTP request with a reply its handler picks
// (canned bytes, a broken body, a closed or reset connection, silence, a
// trickle) and keeps the exact bytes of every request. CapturingProxy relays connections to another
// loopback port and keeps the bytes each side sent, so a test sees what a
// client really wrote to a real server.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace wgtest {

class ScriptedHttpServer {
public:
    struct Reply {
        std::string bytes;       // written verbatim
        bool close = false;      // close the connection after the reply
        bool reset = false;      // reset the connection instead of replying
        bool silent = false;     // never reply; hold the connection until the client leaves
        int paceMs = 0;          // write the head at once, then the body a byte at a time, this far apart
        // After bytes, each piece this gives until it gives an empty one: a
        // body of any length without holding it in memory.
        std::function<std::string()> more = {};
    };
    using Handler = std::function<Reply(const std::string& request)>;

    explicit ScriptedHttpServer(Handler handler);
    // Replies in order; the last one repeats.
    explicit ScriptedHttpServer(std::vector<Reply> replies);
    ~ScriptedHttpServer();
    ScriptedHttpServer(const ScriptedHttpServer&) = delete;
    ScriptedHttpServer& operator=(const ScriptedHttpServer&) = delete;

    uint16_t Port() const { return m_port; }
    std::string BaseUrl() const { return "http://127.0.0.1:" + std::to_string(m_port); }
    std::vector<std::string> Requests() const;

    static Reply Text(int status, const std::string& reason, const std::string& body,
        const std::string& extraHeaders = "");

private:
    void Serve();
    void HandleConnection(int fd);

    Handler m_handler;
    int m_listen = -1;
    int m_wake[2] = {-1, -1};
    uint16_t m_port = 0;
    std::thread m_thread;
    mutable std::mutex m_mutex;
    std::vector<std::string> m_requests;
};

class CapturingProxy {
public:
    explicit CapturingProxy(uint16_t targetPort);
    ~CapturingProxy();
    CapturingProxy(const CapturingProxy&) = delete;
    CapturingProxy& operator=(const CapturingProxy&) = delete;

    uint16_t Port() const { return m_port; }
    std::string BaseUrl() const { return "http://127.0.0.1:" + std::to_string(m_port); }
    // Everything clients sent, and everything the target answered, in order.
    std::string ClientBytes() const;
    std::string ServerBytes() const;
    void Clear();

private:
    void Serve();
    void Relay(int client);

    uint16_t m_target;
    int m_listen = -1;
    int m_wake[2] = {-1, -1};
    uint16_t m_port = 0;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
    std::vector<std::thread> m_relays;
    mutable std::mutex m_mutex;
    std::string m_client;
    std::string m_server;
};

// Splits off one complete HTTP message head plus its Content-Length or
// chunked body from the front of buffer; empty while incomplete.
std::string TakeHttpMessage(std::string& buffer);

} // namespace wgtest
