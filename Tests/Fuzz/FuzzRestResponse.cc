// Feeds arbitrary bytes as a transfer's response header text and error text
// (split at the first NUL): the code and state agree, no header name or
// value spans a line, and an "ETag" that survives is short and holds no
// control character, so it can go back into a request.
#include "Runtime/CloudWebService/RestClient.h"
#include "Tests/Fuzz/FuzzSupport.h"

#include <cstdlib>
#include <string>

using namespace OrvelEngine::CloudWebService;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    StartQuietFuzzing();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string text(reinterpret_cast<const char*>(data), size);
    size_t nul = text.find('\0');
    std::string headers = text.substr(0, nul);
    std::string error = nul == std::string::npos ? std::string() : text.substr(nul + 1);
    RestResponse response = ParseRestResponse(headers, nul == std::string::npos ? nullptr : error.c_str());
    bool success = response.code >= 200 && response.code <= 204;
    if (response.state == RestResponse::kNotParsed || (response.state == RestResponse::kSuccess && !success))
        std::abort();
    for (const auto& [name, value] : response.headers)
        if (name.find('\n') != std::string::npos || value.find('\n') != std::string::npos ||
            (!value.empty() && value.back() == '\r'))
            std::abort();
    auto etag = response.headers.find("ETAG");
    if (etag != response.headers.end())
    {
        if (etag->second.size() > kMaxETagBytes)
            std::abort();
        for (char c : etag->second)
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
                std::abort();
    }
    return 0;
}
