/*
 * Encodes a small PNG in memory with zlib and serves it over a loopback HTTP server. The
 * constructor registers the route before it starts to listen, so no request can arrive ahead of
 * it. The image is built anew for each request.
 */
#include "Tests/Scripts/WidgetKit/ImageServer.h"

#include "Tests/Platform/AppKitLinux/LoopbackServers.h"

#include <httplib.h>
#include <zlib.h>

#include <cstdint>

namespace
{
// Writes the highest byte first, as PNG requires: 6 becomes 00 00 00 06. The shift is signed so
// that the loop can end below zero.
void PutBigEndian(std::string& out, uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<char>((value >> shift) & 0xFF));
}

// The length field counts the data alone, while the checksum covers the four type letters and the
// data.
void PutChunk(std::string& out, const char* type, const std::string& data)
{
    PutBigEndian(out, static_cast<uint32_t>(data.size()));
    const std::string body = std::string(type, 4) + data;
    out += body;
    PutBigEndian(out, static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(body.data()),
                                                  static_cast<uInt>(body.size()))));
}

std::string Png(uint32_t width, uint32_t height)
{
    std::string header;
    PutBigEndian(header, width);
    PutBigEndian(header, height);
    // Eight bits a channel, RGBA, with default compression and filtering and no interlacing. The
    // length is given because the text holds zero bytes.
    header += std::string("\x08\x06\x00\x00\x00", 5);
    std::string rows;
    for (uint32_t y = 0; y < height; ++y)
    {
        // Every row starts with a filter byte, 0 for none, so a row of 6 pixels takes 1 + 6 * 4 =
        // 25 bytes.
        rows.push_back('\0');
        for (uint32_t x = 0; x < width; ++x)
            rows += {static_cast<char>(x * 40), static_cast<char>(y * 40), static_cast<char>(200), '\xff'};
    }
    // The bound is the worst case; compress replaces it with the real size, to which the buffer is
    // then cut.
    uLongf size = compressBound(static_cast<uLong>(rows.size()));
    std::string packed(size, '\0');
    compress(reinterpret_cast<Bytef*>(packed.data()), &size, reinterpret_cast<const Bytef*>(rows.data()),
             static_cast<uLong>(rows.size()));
    packed.resize(size);
    std::string png("\x89PNG\r\n\x1a\n", 8);
    PutChunk(png, "IHDR", header);
    PutChunk(png, "IDAT", packed);
    PutChunk(png, "IEND", std::string());
    return png;
}

} // namespace

ImageServer::ImageServer() : m_Server(std::make_unique<LoopbackHTTPServer>())
{
    m_Server->Server().Get("/image.png", [](const httplib::Request&, httplib::Response& response)
                           { response.set_content(Png(6, 4), "image/png"); });
    m_Server->Listen();
}

// Defined here because the header only declares the server type, and the unique_ptr needs the
// whole type to delete it.
ImageServer::~ImageServer() = default;

std::string ImageServer::URL(const std::string& path) const
{
    return m_Server->URL(path);
}
