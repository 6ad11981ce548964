/*
 * Answers questions about the application from one process-wide record that is filled lazily from
 * the bundle. Getters look in the record first and read the bundle only when the answer is not
 * there, so a non-empty value put in by a setter beforehand wins over the bundle's. The install
 * mode comes from the provisioning profile instead, parsed under a lock and then classified.
 */
#include "Runtime/Platform/iOS/ApplicationInfo.h"

#include "Platform/AppKitLinux/PropertyList.h"
#include "Platform/Services/BundleInfo.h"
#include "Platform/Services/PlatformInfo.h"
#include "Runtime/Core/Logging/ConsolePrint.h"

#include <mutex>

namespace
{
struct ApplicationInfo
{
    String bundleIdentifier;
    String version;
    int32_t installMode = 0;
    // Needed because 0 is also a final answer: the mode alone cannot tell "no profile" from "not
    // looked yet".
    bool installModeDetermined = false;
    String bundleFolder; // empty: the main bundle
    bool launchStoryboardRead = false;
    bool hasLaunchStoryboard = false;
    String launchStoryboard;
};

ApplicationInfo& GetInfo()
{
    static ApplicationInfo info;
    return info;
}

bool ReadValue(const char* key, String& out)
{
    const ApplicationInfo& info = GetInfo();
    return ReadBundleInfoValue(info.bundleFolder.empty() ? nullptr : info.bundleFolder.c_str(), key, out);
}
} // namespace

String GetBundleIdentifier()
{
    ApplicationInfo& info = GetInfo();
    String identifier;
    if (info.bundleIdentifier.empty() && ReadValue("CFBundleIdentifier", identifier))
        SetApplicationInfoIdentifier(identifier.c_str());
    return info.bundleIdentifier;
}

String GetBundleVersion()
{
    ApplicationInfo& info = GetInfo();
    if (info.version.empty())
    {
        String shortVersion;
        String version;
        ReadValue("CFBundleShortVersionString", shortVersion);
        // An empty build version counts as missing: "45" with short version "1.2" gives "45",
        // while "" with "1.2" gives "1.2".
        bool hasVersion = ReadValue("CFBundleVersion", version) && !version.empty();
        SetApplicationInfoVersion(hasVersion ? version.c_str() : shortVersion.c_str());
    }
    return info.version;
}

const char* GetLaunchStoryboardName()
{
    ApplicationInfo& info = GetInfo();
    if (!info.launchStoryboardRead)
    {
        // Set before the read, so a bundle without the key is not asked again.
        info.launchStoryboardRead = true;
        info.hasLaunchStoryboard = ReadValue("UILaunchStoryboardName", info.launchStoryboard);
    }
    return info.hasLaunchStoryboard ? info.launchStoryboard.c_str() : nullptr;
}

void SetApplicationInfoIdentifier(const char* identifier)
{
    GetInfo().bundleIdentifier = identifier;
}

void SetApplicationInfoVersion(const char* version)
{
    GetInfo().version = version;
}

int32_t GetApplicationInfoInstallMode()
{
    return GetInfo().installMode;
}

void SetApplicationInfoInstallMode(int32_t mode)
{
    GetInfo().installMode = mode;
}

int32_t InstallModeOfProfile(const appkit::PropertyList& profile)
{
    if (profile.Pairs().empty())
        return 1;
    // An absent key or a value of another kind, such as the text "true", counts as false.
    const auto isTrue = [](const appkit::PropertyList* v)
    { return v != nullptr && v->GetKind() == appkit::PropertyList::Kind::kNumber && v->BoolValue(); };
    // Tested before the device list, so a profile with both gives 4.
    if (isTrue(profile.Find("ProvisionsAllDevices")))
        return 4;
    const appkit::PropertyList* devices = profile.Find("ProvisionedDevices");
    if (devices == nullptr || devices->GetKind() != appkit::PropertyList::Kind::kArray ||
        devices->Elements().empty())
        return 1;
    const appkit::PropertyList* entitlements = profile.Find("Entitlements");
    // With one device listed, "get-task-allow" true gives 2; false or no entitlements gives 3.
    const bool development = entitlements != nullptr && isTrue(entitlements->Find("get-task-allow"));
    return development ? 2 : 3;
}

int32_t GetInstallMode()
{
    static std::mutex s_Mutex;
    // Held through reading and parsing, so a concurrent first caller waits for the finished mode.
    std::lock_guard<std::mutex> lock(s_Mutex);
    ApplicationInfo& info = GetInfo();
    if (info.installMode != 0 || info.installModeDetermined)
        return info.installMode;
    // Marked before anything can fail: a missing or unreadable profile leaves 0, and later calls
    // return that without another read or message.
    info.installModeDetermined = true;
    String text;
    if (!ReadProvisioningProfile(info.bundleFolder.empty() ? nullptr : info.bundleFolder.c_str(), text))
        return info.installMode;
    appkit::PropertyList profile;
    std::string error;
    if (!appkit::ReadXmlPropertyList(std::string_view(text.c_str(), text.size()), profile, error) ||
        !profile.IsDictionary())
    {
        ConsolePrintf("The provisioning profile cannot be read: %s\n",
                      error.empty() ? "its root is no dictionary" : error.c_str());
        return info.installMode;
    }
    info.installMode = InstallModeOfProfile(profile);
    return info.installMode;
}

void ResetApplicationInfo(const char* bundleFolder)
{
    ApplicationInfo& info = GetInfo();
    // Also drops values the setters stored. The folder must be assigned afterwards, as this
    // empties it.
    info = ApplicationInfo();
    info.bundleFolder = bundleFolder != nullptr ? bundleFolder : "";
}
