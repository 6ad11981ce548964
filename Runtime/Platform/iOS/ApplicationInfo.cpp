#include "Runtime/Platform/iOS/ApplicationInfo.h"

#include "Platform/BundleInfo.h"

namespace
{
struct ApplicationInfo
{
    String bundleIdentifier;
    String version;
    int32_t installMode = 0;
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

void ResetApplicationInfo(const char* bundleFolder)
{
    ApplicationInfo& info = GetInfo();
    info = ApplicationInfo();
    info.bundleFolder = bundleFolder != nullptr ? bundleFolder : "";
}
