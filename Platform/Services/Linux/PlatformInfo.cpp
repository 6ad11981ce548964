/*
 * Answers questions about the host from files and keeps one setting. Reachability comes from the
 * kernel's two routing tables, read as text: ForEachDefaultRoute picks out the default routes and
 * the best interface among them decides, so nothing is sent over the network. The same
 * size-limited reader serves the provisioning profile, whose property list is cut out of the bytes
 * around it. The screen sleep flag is the only state held between calls.
 */
#include "Platform/Services/PlatformInfo.h"

#include "Platform/BackupExclusion.h"
#include "Platform/Folders.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace
{
constexpr int32_t kExcludeFromBackupBits = 1 | 8;
constexpr long kMaxProfileSize = 4 << 20;
// Mobile broadband modems appear under these interface names.
constexpr std::string_view kCarrierInterfacePrefixes[] = {"wwan", "rmnet", "ppp"};

constexpr std::string_view kAnyIPv6Address = "00000000000000000000000000000000";

std::atomic<bool> gScreenSleepAllowed{true};

bool ReadSmallFile(const std::string& path, long limit, std::string& out)
{
    FILE* file = fopen(path.c_str(), "rb");
    if (file == nullptr)
        return false;
    out.clear();
    char buffer[4096];
    size_t count;
    // Reads until the end instead of asking for the size, which files under /proc report as zero.
    // The limit is tested before a chunk is appended, so out can pass it by up to one buffer; that
    // excess makes the result false.
    while ((count = fread(buffer, 1, sizeof(buffer), file)) > 0 && static_cast<long>(out.size()) <= limit)
        out.append(buffer, count);
    bool whole = ferror(file) == 0 && static_cast<long>(out.size()) <= limit;
    fclose(file);
    return whole;
}

bool IsCarrierInterface(std::string_view name)
{
    for (std::string_view prefix : kCarrierInterfacePrefixes)
        if (name.substr(0, prefix.size()) == prefix)
            return true;
    return false;
}

// The interface of each default route: the first field of lines whose
// destination field (at the given column) is all zeros with a zero prefix.
template <typename Visit> void ForEachDefaultRoute(std::string_view table, bool ipv6, Visit visit)
{
    while (!table.empty())
    {
        size_t newline = table.find('\n');
        std::string_view line = table.substr(0, newline);
        table.remove_prefix(newline == std::string_view::npos ? table.size() : newline + 1);
        std::string_view fields[10];
        size_t count = 0;
        while (count < 10)
        {
            size_t start = line.find_first_not_of(" \t");
            if (start == std::string_view::npos)
                break;
            line.remove_prefix(start);
            size_t end = line.find_first_of(" \t");
            fields[count++] = line.substr(0, end);
            line.remove_prefix(end == std::string_view::npos ? line.size() : end);
        }
        // The interface is the tenth field here. Routes on lo are skipped because the kernel lists
        // unreachable defaults there.
        if (ipv6 && count == 10 && fields[0] == kAnyIPv6Address && fields[1] == "00" && fields[9] != "lo")
            visit(fields[9]);
        // IPv4: Iface Destination Gateway Flags ...; flag 1 is "up".
        if (!ipv6 && count >= 4 && fields[1] == "00000000" &&
            (strtoul(std::string(fields[3]).c_str(), nullptr, 16) & 1))
            visit(fields[0]);
    }
}
} // namespace

bool SetBackupExclusionFromFlags(const char* path, int32_t mask, int32_t flags)
{
    // With neither bit in the mask, as in mask 4, the path is left alone and that counts as
    // success.
    if ((mask & kExcludeFromBackupBits) == 0)
        return true;
    return SetExcludedFromBackup(path, (flags & kExcludeFromBackupBits) != 0);
}

bool ReadProvisioningProfile(const char* bundleFolder, String& outPropertyList)
{
    std::string path = bundleFolder != nullptr ? bundleFolder : GetMainBundlePath();
    path.append("/embedded.mobileprovision");
    std::string bytes;
    if (!ReadSmallFile(path, kMaxProfileSize, bytes))
        return false;
    size_t start = bytes.find("<plist");
    if (start == std::string::npos || start == 0)
        return false;
    size_t end = bytes.find("</plist>", start);
    if (end == std::string::npos)
        return false;
    // The 8 is the closing tag's length: a list starting at 60 whose closing tag is at 1000 gives
    // 948 bytes.
    outPropertyList = std::string_view(bytes).substr(start, end + 8 - start);
    return true;
}

// 0 means no default route, 1 only carrier interfaces, 2 at least one other. With wwan0 and eth0
// the answer is 2 in either order.
int32_t ReachabilityFromRoutes(std::string_view ipv4Routes, std::string_view ipv6Routes)
{
    int32_t reachability = 0;
    auto visit = [&](std::string_view interface)
    { reachability = std::max(reachability, IsCarrierInterface(interface) ? 1 : 2); };
    ForEachDefaultRoute(ipv4Routes, false, visit);
    ForEachDefaultRoute(ipv6Routes, true, visit);
    return reachability;
}

int32_t GetInternetReachability()
{
    std::string ipv4;
    std::string ipv6;
    // A table that cannot be opened leaves its string empty and adds no routes, so a host without
    // IPv6 still answers from IPv4.
    ReadSmallFile("/proc/net/route", 1 << 20, ipv4);
    ReadSmallFile("/proc/net/ipv6_route", 1 << 20, ipv6);
    return ReachabilityFromRoutes(ipv4, ipv6);
}

bool IsScreenSleepAllowed()
{
    return gScreenSleepAllowed.load();
}

void SetScreenSleepAllowed(bool allowed)
{
    gScreenSleepAllowed.store(allowed);
}
