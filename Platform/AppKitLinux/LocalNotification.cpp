/*
 * Turns a property list into a notification record and checks zone names against the system's
 * tzdata file. Each known key is copied only when its value has the expected kind, so bad input
 * leaves that field at its default. A zone name must also pass IsKnownTimeZoneName, whose list is
 * read once and then kept for the life of the process.
 */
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
    // These two are present even when the file can't be opened, since the loop below then ends at
    // once.
    std::set<std::string, std::less<>> names{"UTC", "GMT"};
    std::ifstream in("/usr/share/zoneinfo/tzdata.zi");
    std::string line;
    while (std::getline(in, line))
    {
        // The strings are fresh for each line, so a short link line leaves second empty and is
        // skipped. "L America/New_York US/Eastern" adds US/Eastern.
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

LocalNotification LocalNotificationFromProperties(const PropertyList& properties)
{
    LocalNotification n;
    const std::pair<const char*, std::optional<std::string> LocalNotification::*> texts[] = {
        {"alertBody", &LocalNotification::alertBody},
        {"alertAction", &LocalNotification::alertAction},
        {"alertLaunchImage", &LocalNotification::alertLaunchImage},
        {"soundName", &LocalNotification::soundName},
        {"timeZone", &LocalNotification::timeZone}};
    for (const auto& [name, member] : texts)
        if (const PropertyList* value = properties.Find(name); value && value->IsString())
            n.*member = value->Text();
    // An unknown zone counts as absent, so a set timeZone is one the list holds.
    if (n.timeZone && !IsKnownTimeZoneName(*n.timeZone))
        n.timeZone.reset();
    if (const PropertyList* v = properties.Find("hasAction");
        v && v->GetKind() == PropertyList::Kind::kNumber)
        n.hasAction = v->BoolValue();
    // A real is cut towards zero: 2.9 gives 2.
    if (const PropertyList* v = properties.Find("applicationIconBadgeNumber");
        v && v->GetKind() == PropertyList::Kind::kNumber)
        n.applicationIconBadgeNumber = v->Int64Value();
    if (const PropertyList* v = properties.Find("fireDate"); v && v->GetKind() == PropertyList::Kind::kNumber)
        n.fireDate = v->DoubleValue();
    if (const PropertyList* v = properties.Find("userInfo"); v && v->IsDictionary())
        n.userInfo = *v;
    return n;
}

bool IsKnownTimeZoneName(std::string_view name)
{
    // Filled on the first call; later changes to the file go unnoticed. The transparent comparator
    // lets find take the string_view without building a string.
    static const std::set<std::string, std::less<>> s_Names = ReadZoneNames();
    return s_Names.find(name) != s_Names.end();
}
} // namespace appkit
