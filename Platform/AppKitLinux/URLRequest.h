#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace appkit
{
// Header fields in the order they were set or received; a name keeps its spelling.
using HTTPHeaderFields = std::vector<std::pair<std::string, std::string>>;

// What a connection loads: the URL, the method, header fields and a body.
struct URLRequest
{
    std::string url;
    std::string method = "GET";
    HTTPHeaderFields headers;
    std::vector<uint8_t> body;
    // Seconds without a byte received or sent before the load fails with "The request timed out.".
    double timeoutInterval = 60.0;

    // Replaces the value of the field of that name (ASCII case ignored), or adds the field.
    void SetValue(const std::string& name, const std::string& value);
    // Null when the request has no such field.
    const std::string* ValueFor(const std::string& name) const;
};

// What a server answered before the body.
struct URLResponse
{
    // The URL the response answers.
    std::string url;
    int32_t statusCode = 0;
    HTTPHeaderFields headers;
    // The declared body length; -1 when the server declared none.
    int64_t expectedContentLength = -1;

    const std::string* ValueFor(const std::string& name) const;
};

// A user and password, for a server's challenge.
struct URLCredential
{
    std::string user;
    std::string password;
};

// Takes the user and password out of the URL, percent-decoded; the scheme, host, port, path, query and
// fragment stay (in curl's normal form). False (the URL unchanged) when the URL does not parse.
bool RemoveURLCredentials(std::string& url, URLCredential& credential);

// Why a load failed: a negative code of the URL-loading error domain and a sentence.
struct URLError
{
    int32_t code = 0;
    std::string description;
};

// The URL-loading error codes the layer gives.
enum : int32_t
{
    kURLErrorUnknown = -1,
    kURLErrorCancelled = -999,
    kURLErrorBadURL = -1000,
    kURLErrorTimedOut = -1001,
    kURLErrorUnsupportedURL = -1002,
    kURLErrorCannotFindHost = -1003,
    kURLErrorCannotConnectToHost = -1004,
    kURLErrorNetworkConnectionLost = -1005,
    kURLErrorHTTPTooManyRedirects = -1007,
    kURLErrorBadServerResponse = -1011,
    kURLErrorUserCancelledAuthentication = -1012,
    kURLErrorDataLengthExceedsMaximum = -1103,
    kURLErrorSecureConnectionFailed = -1200,
    kURLErrorServerCertificateUntrusted = -1202,
};

// The reason phrase of an HTTP status ("Not Found"); "Unknown Status" for a code without one.
const char* LocalizedStringForStatusCode(int32_t code);

// The name of the first header field whose name or value holds a carriage return, a line feed or a NUL
// (which would end the field early on the wire and start another), or null when every field is clean.
const std::string* FindUnsafeHeaderField(const HTTPHeaderFields& headers);

// Whether two header names are equal with ASCII case ignored.
bool HeaderNamesEqual(const std::string& a, const std::string& b);
} // namespace appkit
