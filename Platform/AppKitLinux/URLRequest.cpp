/*
 * Looks up and edits header fields, gives status codes their phrases, splits credentials from a
 * URL and finds header text that would break the wire format. Lookup and replacement both compare
 * names through HeaderNamesEqual, so they agree on which field a name means. The functions keep no
 * state between calls; the pointers they return lead into the caller's header list or into
 * constant text.
 */
#include "Platform/AppKitLinux/URLRequest.h"

#include <algorithm>
#include <curl/curl.h>

namespace appkit
{
namespace
{
// Independent of the locale, and bytes outside A to Z pass unchanged: 'C' is 67 - 65 + 97 = 99,
// which is 'c'.
char LowerASCII(char c)
{
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

// The first match wins when a name occurs twice. The pointer is good only until the field list
// changes.
const std::string* FindField(const HTTPHeaderFields& fields, const std::string& name)
{
    for (const auto& [fieldName, value] : fields)
        if (HeaderNamesEqual(fieldName, name))
            return &value;
    return nullptr;
}

// The length 3 is needed, since a plain literal would end at its NUL and leave that character out
// of the search.
bool HoldsLineBreakOrNul(const std::string& text)
{
    return text.find_first_of(std::string("\r\n\0", 3)) != std::string::npos;
}

struct StatusText
{
    int32_t code;
    const char* text;
};

// Searched from the top, so the order is only for reading. A code that is not listed, such as 418,
// gets the fallback phrase.
constexpr StatusText kStatusTexts[] = {
    {100, "Continue"},
    {101, "Switching Protocols"},
    {200, "OK"},
    {201, "Created"},
    {202, "Accepted"},
    {203, "Non-Authoritative Information"},
    {204, "No Content"},
    {205, "Reset Content"},
    {206, "Partial Content"},
    {300, "Multiple Choices"},
    {301, "Moved Permanently"},
    {302, "Found"},
    {303, "See Other"},
    {304, "Not Modified"},
    {305, "Use Proxy"},
    {307, "Temporary Redirect"},
    {308, "Permanent Redirect"},
    {400, "Bad Request"},
    {401, "Unauthorized"},
    {402, "Payment Required"},
    {403, "Forbidden"},
    {404, "Not Found"},
    {405, "Method Not Allowed"},
    {406, "Not Acceptable"},
    {407, "Proxy Authentication Required"},
    {408, "Request Timeout"},
    {409, "Conflict"},
    {410, "Gone"},
    {411, "Length Required"},
    {412, "Precondition Failed"},
    {413, "Content Too Large"},
    {414, "URI Too Long"},
    {415, "Unsupported Media Type"},
    {416, "Range Not Satisfiable"},
    {417, "Expectation Failed"},
    {429, "Too Many Requests"},
    {500, "Internal Server Error"},
    {501, "Not Implemented"},
    {502, "Bad Gateway"},
    {503, "Service Unavailable"},
    {504, "Gateway Timeout"},
    {505, "HTTP Version Not Supported"},
};
} // namespace

bool HeaderNamesEqual(const std::string& a, const std::string& b)
{
    // The sizes are compared first because std::equal reads as many characters from b as a has.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [](char x, char y) { return LowerASCII(x) == LowerASCII(y); });
}

// Only the first match changes, and it keeps its place and spelling: setting "content-type" on a
// list with "Content-Type" replaces the value under the old name. Later duplicates stay.
void URLRequest::SetValue(const std::string& name, const std::string& value)
{
    for (auto& [fieldName, fieldValue] : headers)
        if (HeaderNamesEqual(fieldName, name))
        {
            fieldValue = value;
            return;
        }
    headers.emplace_back(name, value);
}

const std::string* URLRequest::ValueFor(const std::string& name) const
{
    return FindField(headers, name);
}

const std::string* URLResponse::ValueFor(const std::string& name) const
{
    return FindField(headers, name);
}

const char* LocalizedStringForStatusCode(int32_t code)
{
    for (const StatusText& status : kStatusTexts)
        if (status.code == code)
            return status.text;
    return "Unknown Status";
}

// The credential is overwritten in every case, with empty strings when the URL has none or does
// not parse. A password written "p%40ss" comes out as "p@ss".
bool RemoveURLCredentials(std::string& url, URLCredential& credential)
{
    CURLU* parts = curl_url();
    char* user = nullptr;
    char* password = nullptr;
    char* stripped = nullptr;
    // The flag lets URLs with schemes curl does not support parse too; RefusalOf judges the scheme
    // when the request starts.
    const bool parsed =
        curl_url_set(parts, CURLUPART_URL, url.c_str(), CURLU_NON_SUPPORT_SCHEME) == CURLUE_OK;
    if (parsed)
    {
        // Read before the parts are cleared below. Curl returns separate copies, so they survive
        // that, and a missing part leaves its pointer null.
        curl_url_get(parts, CURLUPART_USER, &user, CURLU_URLDECODE);
        curl_url_get(parts, CURLUPART_PASSWORD, &password, CURLU_URLDECODE);
        curl_url_set(parts, CURLUPART_USER, nullptr, 0);
        curl_url_set(parts, CURLUPART_PASSWORD, nullptr, 0);
        // A URL without credentials stays as it was written.
        if ((user != nullptr || password != nullptr) &&
            curl_url_get(parts, CURLUPART_URL, &stripped, 0) == CURLUE_OK)
            url = stripped;
    }
    // A std::string must not be built from null, hence the tests.
    credential.user = user != nullptr ? user : "";
    credential.password = password != nullptr ? password : "";
    curl_free(user);
    curl_free(password);
    curl_free(stripped);
    curl_url_cleanup(parts);
    return parsed;
}

// RefusalOf calls this before any header reaches curl. A value such as "a\r\nY: b" would otherwise
// go out as two fields. The pointer leads into the given list.
const std::string* FindUnsafeHeaderField(const HTTPHeaderFields& headers)
{
    for (const auto& [name, value] : headers)
        if (HoldsLineBreakOrNul(name) || HoldsLineBreakOrNul(value))
            return &name;
    return nullptr;
}
} // namespace appkit
