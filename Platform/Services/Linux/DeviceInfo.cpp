// Linux facts: the kernel's names (uname), the host name, the locale
// settings, and /etc/machine-id for the identifiers. The machine ID itself
// is never handed out: the vendor identifier is a hash of it keyed with the
// vendor, so applications of different vendors cannot match their users.
#include "Platform/Services/DeviceInfo.h"

#include "Platform/DeviceGeneration.h"
#include "Platform/ProcessorCount.h"
#include "Platform/Services/BundleInfo.h"
#include "Runtime/Core/Utilities/SpookyHash.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/utsname.h>
#include <unistd.h>

namespace
{
// Keeps the first text computed; a failed computation keeps nothing.
template <typename Compute> const char* CachedText(std::atomic<char*>& slot, Compute compute)
{
    // The acquire load pairs with the release in the exchange below, so a thread that sees the
    // pointer also sees the characters behind it.
    if (char* cached = slot.load(std::memory_order_acquire))
        return cached;
    std::string value;
    if (!compute(value))
        return nullptr;
    // A heap copy, because value ends with this call while the returned text must last as long as
    // the process.
    char* copy = strdup(value.c_str());
    char* expected = nullptr;
    if (copy == nullptr)
        return nullptr;
    // Only one thread can move the slot from null to its copy. A thread that loses gets the
    // winner's pointer in expected, frees its own copy and returns the winner's, so all callers
    // hold the same address.
    if (!slot.compare_exchange_strong(expected, copy, std::memory_order_acq_rel))
    {
        free(copy);
        return expected;
    }
    return copy;
}

template <typename Field> bool UnameField(std::string& out, Field field)
{
    utsname names;
    if (uname(&names) != 0)
        return false;
    // field returns a pointer into names, which ends with this function, so the text is copied out
    // here.
    out = field(names);
    return !out.empty();
}

// Tries the second path when the first cannot be opened or does not hold exactly 32 characters
// before its line end. The length is the only check on the content.
bool ReadMachineID(std::string& out)
{
    for (const char* path : {"/etc/machine-id", "/var/lib/dbus/machine-id"})
    {
        FILE* file = fopen(path, "r");
        if (file == nullptr)
            continue;
        char text[64] = {};
        bool read = fgets(text, sizeof(text), file) != nullptr;
        fclose(file);
        out.assign(text, strcspn(text, "\r\n"));
        if (read && out.size() == 32)
            return true;
    }
    return false;
}

// The vendor: the bundle identifier without its last part ("com.example"
// for "com.example.game").
std::string VendorOfBundle()
{
    String identifier;
    if (!ReadBundleInfoValue(nullptr, "CFBundleIdentifier", identifier))
        return std::string();
    std::string_view text = identifier.view();
    size_t dot = text.rfind('.');
    // An identifier without a dot is used whole.
    return std::string(dot == std::string_view::npos ? text : text.substr(0, dot));
}

// Derives the identifier from the machine ID and the vendor alone, with nothing random or stored,
// so it comes out the same in every run and for each application of that vendor.
bool VendorIdentifier(std::string& out)
{
    std::string machine;
    if (!ReadMachineID(machine))
        return false;
    std::string key = machine + "\n" + VendorOfBundle();
    // Hash128 takes these values as seeds and overwrites them with the result. Changing either
    // one, or the layout of the key, would change the identifier of every device.
    uint64_t halves[2] = {0x6f7276656c766964ull, 0x76656e646f726964ull};
    SpookyHash::Hash128(key.data(), key.size(), &halves[0], &halves[1]);
    uint8_t bytes[16];
    memcpy(bytes, halves, sizeof(bytes));
    // Puts 4 in the high half of the byte and keeps the low half: 0xAB becomes 0x4B.
    bytes[6] = static_cast<uint8_t>((bytes[6] & 0x0f) | 0x40); // a version-4 UUID
    // Sets the top two bits to binary 10, the UUID variant, and keeps the other six: 0xFF becomes
    // 0xBF.
    bytes[8] = static_cast<uint8_t>((bytes[8] & 0x3f) | 0x80);
    // Room for 32 hex digits, 4 hyphens and the terminator.
    char text[37];
    snprintf(text, sizeof(text), "%02X%02X%02X%02X-%02X%02X-%02X%02X-%02X%02X-%02X%02X%02X%02X%02X%02X",
             bytes[0], bytes[1], bytes[2], bytes[3], bytes[4], bytes[5], bytes[6], bytes[7], bytes[8],
             bytes[9], bytes[10], bytes[11], bytes[12], bytes[13], bytes[14], bytes[15]);
    out = text;
    return true;
}

std::atomic<char*> gVendorIdentifier{nullptr};
std::atomic<char*> gDeviceName{nullptr};
std::atomic<char*> gSystemName{nullptr};
std::atomic<char*> gSystemVersion{nullptr};
std::atomic<char*> gDeviceModel{nullptr};
std::atomic<char*> gLanguage{nullptr};
std::atomic<char*> gUniqueIdentifier{nullptr};
// 0 stands for "not known yet", so a generation of 0 is stored but worked out again on the next
// call.
std::atomic<int> gGeneration{0};
// Starts below zero because 0 is an answer worth keeping here: the reader takes any value from 0
// up as cached.
std::atomic<float> gDPI{-1.0f};
} // namespace

const char* OrvelAdvertisingIdentifier()
{
    return nullptr;
}

bool OrvelAdvertisingTrackingEnabled()
{
    return false;
}

const char* OrvelVendorIdentifier()
{
    return CachedText(gVendorIdentifier, VendorIdentifier);
}

const char* OrvelDeviceName()
{
    return CachedText(gDeviceName,
                      [](std::string& out)
                      {
                          char name[256] = {};
                          // The last byte is held back from gethostname and stays zero, so the
                          // name is terminated even if it was cut short.
                          if (gethostname(name, sizeof(name) - 1) != 0)
                              return false;
                          out = name;
                          return !out.empty();
                      });
}

const char* OrvelSystemName()
{
    return CachedText(gSystemName,
                      [](std::string& out) { return UnameField(out, [](utsname& u) { return u.sysname; }); });
}

const char* OrvelSystemVersion()
{
    return CachedText(gSystemVersion,
                      [](std::string& out) { return UnameField(out, [](utsname& u) { return u.release; }); });
}

const char* OrvelDeviceModel()
{
    return CachedText(gDeviceModel,
                      [](std::string& out) { return UnameField(out, [](utsname& u) { return u.machine; }); });
}

int OrvelDeviceCPUCount()
{
    return GetProcessorCount();
}

const char* OrvelSystemLanguage()
{
    return CachedText(gLanguage,
                      [](std::string& out)
                      {
                          char tag[64];
                          if (!LanguageTagFromLocaleSettings(getenv("LANGUAGE"), getenv("LC_ALL"),
                                                             getenv("LC_MESSAGES"), getenv("LANG"), tag,
                                                             sizeof(tag)))
                              return false;
                          out = tag;
                          return true;
                      });
}

int OrvelDeviceGeneration()
{
    // Relaxed order is enough because the number stands alone and publishes no other memory. Two
    // threads may both compute it, and each stores its own result.
    int cached = gGeneration.load(std::memory_order_relaxed);
    if (cached != 0)
        return cached;
    int generation = DeviceGenerationFromModel(OrvelDeviceModel());
    gGeneration.store(generation, std::memory_order_relaxed);
    return generation;
}

float OrvelDeviceDPI()
{
    float cached = gDPI.load(std::memory_order_relaxed);
    if (cached >= 0.0f)
        return cached;
    // The density follows from the generation, which follows from the model name, so a first call
    // here can fill those caches too.
    float dpi = DeviceDPIFromGeneration(OrvelDeviceGeneration());
    gDPI.store(dpi, std::memory_order_relaxed);
    return dpi;
}

const char* OrvelDeviceUniqueIdentifier()
{
    // Keeps a separate copy of the vendor identifier's text. While that one is null this fails as
    // well and nothing is kept, so a later call tries again.
    return CachedText(gUniqueIdentifier,
                      [](std::string& out)
                      {
                          const char* vendor = OrvelVendorIdentifier();
                          if (vendor == nullptr)
                              return false;
                          out = vendor;
                          return true;
                      });
}

bool LanguageTagFromLocaleSettings(const char* language, const char* lcAll, const char* lcMessages,
                                   const char* lang, char* out, unsigned outSize)
{
    // Written before any test, so out is an empty text whenever the result is false. The buffer
    // must hold at least one character.
    out[0] = '\0';
    std::string setting;
    // LANGUAGE may list several languages separated by colons: "de:en_GB" gives "de".
    if (language != nullptr && language[0] != '\0')
        setting.assign(language, strcspn(language, ":"));
    for (const char* candidate : {lcAll, lcMessages, lang})
        if (setting.empty() && candidate != nullptr)
            setting = candidate;
    // Cuts the encoding or modifier: "en_GB.UTF-8" becomes "en_GB". This must come before the next
    // test, so that "C.UTF-8" is recognised as "C".
    setting.resize(strcspn(setting.c_str(), ".@"));
    // A tag as long as the buffer is refused because the terminator needs a place: 63 characters
    // fit in 64, and 64 do not.
    if (setting.empty() || setting == "C" || setting == "POSIX" || setting.size() >= outSize)
        return false;
    for (char& c : setting)
        if (c == '_')
            c = '-';
    memcpy(out, setting.c_str(), setting.size() + 1);
    return true;
}
