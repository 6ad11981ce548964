/*
 * Finds this machine's IPv4 addresses in two ways: by walking the system's interface list, and by
 * asking which local address a route would use. The second falls back on the first when the route
 * or its local address cannot be had.
 */
#include "Runtime/Network/LocalAddress.h"

#include "Runtime/Core/Logging/LogString.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace
{
// The message followed by the system's text for the last error.
void ReportSystemError(const char* message)
{
    ORVEL_LOG_ERROR((std::string(message) + ": " + std::strerror(errno)).c_str());
}

std::string FirstListedAddress()
{
    const std::vector<std::string> addresses = GetLocalAddresses();
    return addresses.empty() ? "0.0.0.0" : addresses.front();
}
} // namespace

std::vector<std::string> GetLocalAddresses()
{
    std::vector<std::string> addresses;
    ifaddrs* list = nullptr;
    // On failure no list was allocated, so returning without freeifaddrs leaks nothing.
    if (getifaddrs(&list) != 0)
    {
        ReportSystemError("Error getting interface addresses");
        return addresses;
    }
    for (const ifaddrs* entry = list; entry != nullptr && addresses.size() < kMaxLocalAddresses;
         entry = entry->ifa_next)
    {
        // An interface can be listed without an address, so the null test has to come before the
        // family is read.
        if (entry->ifa_addr == nullptr || (entry->ifa_flags & IFF_UP) == 0 ||
            entry->ifa_addr->sa_family != AF_INET)
            continue;
        char text[INET_ADDRSTRLEN] = {};
        const auto* address = reinterpret_cast<const sockaddr_in*>(entry->ifa_addr);
        if (inet_ntop(AF_INET, &address->sin_addr, text, sizeof(text)) == nullptr)
        {
            ORVEL_LOG((std::string(entry->ifa_name) + ": inet_ntop failed!\n").c_str());
            continue;
        }
        if (std::strcmp(text, "127.0.0.1") != 0)
            addresses.emplace_back(text);
    }
    freeifaddrs(list);
    return addresses;
}

std::string GetLocalIP(const std::string& routeAddress)
{
    const int socket = ::socket(AF_INET, SOCK_DGRAM, 0);
    if (socket < 0)
    {
        ReportSystemError("GetLocalIP: Error setting socket");
        return "0.0.0.0";
    }
    sockaddr_in route{};
    route.sin_family = AF_INET;
    route.sin_port = htons(80);
    if (inet_pton(AF_INET, routeAddress.c_str(), &route.sin_addr) != 1 ||
        connect(socket, reinterpret_cast<const sockaddr*>(&route), sizeof(route)) != 0)
    {
        // Reported before close, which may itself change errno.
        ReportSystemError("GetLocalIP: Error during connect");
        close(socket);
        return FirstListedAddress();
    }
    sockaddr_in local{};
    socklen_t length = sizeof(local);
    // Connecting a datagram socket makes the system choose its local address, which is read back
    // here.
    if (getsockname(socket, reinterpret_cast<sockaddr*>(&local), &length) != 0)
    {
        ReportSystemError("GetLocalIP: Error using getsockname");
        close(socket);
        return FirstListedAddress();
    }
    close(socket);
    char text[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &local.sin_addr, text, sizeof(text));
    return text;
}
