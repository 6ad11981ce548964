#include "Platform/AppKitLinux/LocalNotification.h"

#include <fstream>
#include <set>
#include <sstream>

namespace appkit
{
namespace
{
// Zone lines are "Z <name> ...", link lines "L <target> <name>".
std::set<std::string, std::less<>> ReadZoneNames()
{
    std::set<std::string, std::less<>> names{"UTC", "GMT"};
    std::ifstream in("/usr/share/zoneinfo/tzdata.zi");
    std::string line;
    while (std::getline(in, line))
    {
        std::istringstream words(line);
        std::string tag, first, second;
        words >> tag >> first >> second;
        if (tag == "Z")
            names.insert(first);
        else if (tag == "L" && !second.empty())
            names.insert(second);
    }
    return names;
}
} // namespace

bool IsKnownTimeZoneName(std::string_view name)
{
    static const std::set<std::string, std::less<>> s_Names = ReadZoneNames();
    return s_Names.find(name) != s_Names.end();
}
} // namespace appkit
