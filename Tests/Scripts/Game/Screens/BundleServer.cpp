/*
 * Answers requests for a fixed set of files and counts the answers per path. The constructor fills
 * the counters and handlers before the server starts to listen, because the handlers run on the
 * server's thread and look up both maps there.
 */
#include "Tests/Scripts/Game/Screens/BundleServer.h"

#include "Tests/Platform/AppKitLinux/LoopbackServers.h"

#include <httplib.h>

BundleServer::BundleServer(std::map<std::string, std::vector<uint8_t>> files)
    : m_Files(std::move(files)), m_Server(std::make_unique<LoopbackHTTPServer>())
{
    for (const auto& [path, bytes] : m_Files)
    {
        // Creating the counter here lets the handler use at(), so the map never changes shape
        // while requests run.
        m_Requests[path] = 0;
        m_Server->Server().Get(path,
                               [this, path = path](const httplib::Request&, httplib::Response& response)
                               {
                                   const std::vector<uint8_t>& body = m_Files.at(path);
                                   response.set_content(reinterpret_cast<const char*>(body.data()),
                                                        body.size(), "application/octet-stream");
                                   ++m_Requests.at(path);
                               });
    }
    m_Server->Listen();
}

// Defined here because the header only declares LoopbackHTTPServer, and unique_ptr needs the full
// type to delete it.
BundleServer::~BundleServer() = default;

std::string BundleServer::URL(const std::string& path) const
{
    return m_Server->URL(path);
}

int BundleServer::Requests(const std::string& path) const
{
    const auto found = m_Requests.find(path);
    return found == m_Requests.end() ? 0 : found->second.load();
}
