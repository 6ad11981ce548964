#pragma once

#include <memory>
#include <string>

class LoopbackHTTPServer;

// A loopback HTTP server on its own thread that serves one generated PNG at /image.png (6 x 4
// RGBA, pixel (x, y) = (40 x, 40 y, 200, 255)) and 404 for every other path. Kept apart from the
// engine's headers, which clash with the TLS library's names.
class ImageServer
{
public:
    ImageServer();
    ~ImageServer();
    std::string URL(const std::string& path) const;

private:
    std::unique_ptr<LoopbackHTTPServer> m_Server;
};
