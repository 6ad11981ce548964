// Feeds arbitrary bytes to the provisioning-profile path: the XML property
// list reader on the bytes themselves, and the install mode of a bundle
// whose profile holds them.
#include "Platform/AppKitLinux/PropertyList.h"
#include "Runtime/Platform/iOS/ApplicationInfo.h"
#include "Tests/Fuzz/FuzzSupport.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace
{
std::string s_Bundle;
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    StartQuietFuzzing();
    char pattern[] = "/tmp/orvel-fuzz-profile-XXXXXX";
    if (mkdtemp(pattern) == nullptr)
        std::abort();
    s_Bundle = pattern;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    appkit::PropertyList list;
    std::string error;
    if (appkit::ReadXmlPropertyList(text, list, error))
    {
        if (list.IsDictionary())
        {
            const int32_t mode = InstallModeOfProfile(list);
            if (mode < 1 || mode > 4)
                std::abort();
        }
    }
    else if (error.empty())
        std::abort(); // a refusal always says why

    FILE* file = std::fopen((s_Bundle + "/embedded.mobileprovision").c_str(), "wb");
    if (file == nullptr || std::fwrite(data, 1, size, file) != size || std::fclose(file) != 0)
        std::abort();
    ResetApplicationInfo(s_Bundle.c_str());
    const int32_t mode = GetInstallMode();
    if (mode < 0 || mode > 4 || GetInstallMode() != mode)
        std::abort(); // determined once
    return 0;
}
