/*
 * Finds the authority between "://" and the next "/", "?" or "#", and cuts it up to its last "@".
 */
#include "Runtime/Core/Utilities/URLWithoutCredentials.h"

String URLWithoutCredentials(std::string_view url)
{
    size_t scheme = url.find("://");
    if (scheme == std::string_view::npos)
        return String(url);
    size_t authority = scheme + 3;
    size_t authorityEnd = url.find_first_of("/?#", authority);
    if (authorityEnd == std::string_view::npos)
        authorityEnd = url.size();
    size_t at = url.substr(authority, authorityEnd - authority).rfind('@');
    if (at == std::string_view::npos)
        return String(url);
    String stripped(url.substr(0, authority));
    stripped += url.substr(authority + at + 1);
    return stripped;
}
