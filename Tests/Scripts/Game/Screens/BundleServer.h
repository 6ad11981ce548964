#pragma once

#include <atomic>
#include <map>
#include <memory>
#include <string>
#include <vector>

class LoopbackHTTPServer;

// A loopback HTTP server on its own thread serving fixed bytes at fixed paths (404 elsewhere) and
// counting the requests of each. Kept apart from the engine's headers, which clash with the TLS library's
// names.
class BundleServer
{
public:
    explicit BundleServer(std::map<std::string, std::vector<uint8_t>> files);
    ~BundleServer();
    std::string URL(const std::string& path) const;
    // Requests of the path answered so far.
    int Requests(const std::string& path) const;

private:
    std::map<std::string, std::vector<uint8_t>> m_Files;
    std::map<std::string, std::atomic<int>> m_Requests;
    std::unique_ptr<LoopbackHTTPServer> m_Server;
};
