#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

// Servers on 127.0.0.1 for the web tests, each on a port of its own.

namespace httplib
{
class Server;
}
struct evp_pkey_st;
struct x509_st;

// Plays a script to its one client: after reading the request's headers it
// sends each step's bytes once the step's delay has passed, then closes. It
// notices the client closing first (while it waits or sends) and stops there.
class ScriptedServer
{
public:
    struct Step
    {
        std::string bytes;
        int delayMilliseconds = 0;
    };

    // A client must connect within acceptMilliseconds, or the server ends unvisited.
    explicit ScriptedServer(std::vector<Step> steps, int acceptMilliseconds = 5000);
    ~ScriptedServer();
    ScriptedServer(const ScriptedServer&) = delete;
    ScriptedServer& operator=(const ScriptedServer&) = delete;

    std::string URL(const std::string& path = "/") const;
    // Waits for the script's end; the fields below are then final.
    void Join();

    bool visited = false;
    std::string request;
    bool clientClosedFirst = false;
    std::chrono::steady_clock::time_point clientClosedAt;

private:
    void Serve();

    std::vector<Step> m_Steps;
    int m_AcceptMilliseconds;
    int m_Listener = -1;
    uint16_t m_Port = 0;
    std::thread m_Thread;
};

// A cpp-httplib server listening on its own thread until destroyed.
class LoopbackHTTPServer
{
public:
    // Plain HTTP.
    LoopbackHTTPServer();
    // TLS with the certificate and key (neither taken over).
    LoopbackHTTPServer(x509_st* certificate, evp_pkey_st* key);
    ~LoopbackHTTPServer();
    LoopbackHTTPServer(const LoopbackHTTPServer&) = delete;
    LoopbackHTTPServer& operator=(const LoopbackHTTPServer&) = delete;

    // Set the handlers before Listen.
    httplib::Server& Server() { return *m_Server; }
    void Listen();
    std::string URL(const std::string& path = "/") const;

private:
    std::unique_ptr<httplib::Server> m_Server;
    std::string m_Scheme;
    int m_Port = 0;
    std::thread m_Thread;
};

// A self-signed certificate for 127.0.0.1 (common name and IP address) with its key, made in memory.
class TestCertificate
{
public:
    TestCertificate();
    ~TestCertificate();
    TestCertificate(const TestCertificate&) = delete;
    TestCertificate& operator=(const TestCertificate&) = delete;

    x509_st* Certificate() const { return m_Certificate; }
    evp_pkey_st* Key() const { return m_Key; }
    // Writes the certificate, or its key, as PEM.
    void WritePEM(const std::string& path) const;
    void WriteKeyPEM(const std::string& path) const;

private:
    x509_st* m_Certificate = nullptr;
    evp_pkey_st* m_Key = nullptr;
};
