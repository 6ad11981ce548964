/*
 * Answers questions about the device and the system from the platform services and the C library,
 * with a fallback value where a source gives nothing.
 */
#include "Runtime/Platform/iOS/SystemInformation.h"

#include "Platform/AppKitLinux/Application.h"
#include "Platform/Services/DeviceInfo.h"
#include "Platform/Services/SystemLanguage.h"

#include <atomic>
#include <sys/sysinfo.h>
#include <sys/utsname.h>
#include <unistd.h>

namespace
{
const char* OrEmpty(const char* text)
{
    return text != nullptr ? text : "";
}

uint64_t PhysicalMemoryBytes()
{
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    // Both values must be positive before the unsigned conversion, since sysconf reports failure
    // as -1, which would turn into a huge size.
    if (pages > 0 && pageSize > 0)
        return uint64_t(pages) * uint64_t(pageSize);
    struct sysinfo info;
    // The totals are counted in units of mem_unit bytes, hence the product in 64 bits.
    if (sysinfo(&info) == 0)
        return uint64_t(info.totalram) * uint64_t(info.mem_unit);
    return 0;
}
} // namespace

String GetOperatingSystemString()
{
    String text(OrEmpty(OrvelSystemName()));
    text += " ";
    text += OrEmpty(OrvelSystemVersion());
    return text;
}

String GetProcessorTypeString()
{
    struct utsname name;
    if (uname(&name) != 0 || name.machine[0] == '\0')
        return String("UNKNOWN");
    return String(name.machine);
}

int32_t GetPhysicalMemoryMB()
{
    // Threads that arrive together may each work the value out; they store the same kind of
    // result, so relaxed order is enough.
    static std::atomic<int32_t> s_Cached{0};
    int32_t megabytes = s_Cached.load(std::memory_order_relaxed);
    if (megabytes == 0)
    {
        // The shift divides by 1048576: 8589934592 bytes give 8192.
        megabytes = int32_t(PhysicalMemoryBytes() >> 20);
        s_Cached.store(megabytes, std::memory_order_relaxed);
    }
    return megabytes;
}

int32_t GetProcessorFrequencyMHz()
{
    return 0;
}

int32_t GetSystemLanguageCode()
{
    return GetSystemLanguage();
}

bool OpenURL(const char* url)
{
    return url != nullptr && appkit::Application::Shared().OpenURL(url);
}
