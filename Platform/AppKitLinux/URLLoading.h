#pragma once

#include "Platform/AppKitLinux/URLRequest.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace appkit
{
// One report of a transfer, made on the loading thread for its connection.
struct URLLoadEvent
{
    enum class Kind
    {
        kResponse,
        kData,
        kBytesSent,
        kFinished,
        kFailed,
    };
    Kind kind = Kind::kFinished;
    // The connection's attempt the transfer was started for.
    uint32_t attempt = 0;
    URLResponse response;      // kResponse
    std::vector<uint8_t> data; // kData
    int64_t bytesSent = 0;     // kBytesSent: the body bytes written so far
    int64_t bytesExpected = 0; // kBytesSent: the body's length
    URLError error;            // kFailed
};

// Where the loading thread puts a transfer's reports; called on the loading thread only.
class URLLoadSink
{
public:
    virtual ~URLLoadSink() = default;
    virtual void Report(URLLoadEvent event) = 0;
    // Body bytes, copied before the call returns.
    virtual void ReportData(uint32_t attempt, const uint8_t* bytes, size_t length) = 0;
};

// The one thread, "URLLoading", that runs every transfer of the process over one curl multi handle.
// Curl follows no redirect and speaks only http and https, TLS peer and host checks always on, against
// the system's certificate authorities or the file SetCertificateAuthorityFile names. A transfer fails
// once it has seen no byte for its request's time-out, or when its response headers pass 256 KiB.
// Its sink hears exactly one response before any data, and ends with one finish or one failure
// (nothing more after a failure or a cancel).
namespace URLLoading
{
// Any thread; the thread starts on the first call. The credential, when given, goes out as Basic
// authentication. Answers the transfer's id.
uint64_t Start(URLRequest request, const URLCredential* credential, uint32_t attempt,
               std::shared_ptr<URLLoadSink> sink);
// Any thread: the transfer ends and its socket closes within one turn of the loading thread; a
// report being made at that moment may still arrive.
void Cancel(uint64_t transfer);

// Transfers started afterwards trust only the certificate authorities in the PEM file, read anew for
// each transfer; empty: the system's.
void SetCertificateAuthorityFile(const std::string& path);
std::string GetCertificateAuthorityFile();
} // namespace URLLoading
} // namespace appkit
