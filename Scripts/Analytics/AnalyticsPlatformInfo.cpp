/*
 * Answers the session's questions about app, device and engine by asking the engine API at each
 * call, so a changed value shows up at the next call. Two things are kept instead: the SDK version
 * text and the random generator. Ctor seeds that generator, and NewSessionId draws from it.
 */
#include "Scripts/Analytics/AnalyticsPlatformInfo.h"

#include "Platform/Calvex/Guid.h"
#include "Scripts/Analytics/AnalyticsTexts.h"
#include "Scripts/Analytics/ValueTexts.h"
#include "Scripts/EngineAPI/CloudService.h"
#include "Scripts/EngineAPI/Core/Debug.h"
#include "Scripts/EngineAPI/Loading/SceneManager.h"
#include "Scripts/EngineAPI/Platform/Application.h"
#include "Scripts/EngineAPI/Platform/SystemInfo.h"

#include <string>

using calvex::Ref;
using calvex::String;

namespace OrvelEngine::Analytics
{
void IAnalyticsPlatformInfo::Reflect(calvex::ClassBuilder<IAnalyticsPlatformInfo>&)
{
}

Ref<String> PlatformNameOf(int32_t code)
{
    // Only these two codes have a name; another code becomes its decimal digits, so 7 gives "7".
    if (code == 8)
        return Text(Texts::kPlatformIPhone);
    if (code == 11)
        return Text(Texts::kPlatformAndroid);
    return Text(std::to_string(code).c_str());
}

Ref<String> AnalyticsSdkVersion()
{
    // A function-local static is initialised at the first call, so the engine is not asked for its
    // version during program start-up.
    static const std::string version = Texts::kSdkVersionPrefix + Application::get_orvelVersion()->ToUtf8();
    return Text(version.c_str());
}

void AnalyticsPlatformInfo::Reflect(calvex::ClassBuilder<AnalyticsPlatformInfo>& r)
{
    r.Implements<IAnalyticsPlatformInfo>();
    r.Field("m_Random", &AnalyticsPlatformInfo::m_Random, calvex::FA::Private);
}

void AnalyticsPlatformInfo::Ctor()
{
    // The class library seeds new Random() from the tick count alone; the player's clock starts each run
    // at the same count, which would give every run the same session identifiers.
    const calvex::Guid noise = calvex::Guid::NewGuid();
    int32_t seed = calvex::Environment::get_TickCount();
    // Each of the first four bytes is mixed into its own eight bits of the seed: bytes 1, 2, 3, 4
    // together form 0x04030201. The cast to unsigned comes before the shift because a byte of 0x80
    // or more shifted by 24 does not fit a signed int.
    for (int i = 0; i < 4; ++i)
        seed ^= int32_t(uint32_t(noise.bytes[size_t(i)]) << (8 * i));
    m_Random = calvex::Random::New(seed);
}

Ref<String> AnalyticsPlatformInfo::GetAppVersion()
{
    return Application::get_version();
}

Ref<String> AnalyticsPlatformInfo::GetBundleIdentifier()
{
    return Application::get_bundleIdentifier();
}

Ref<String> AnalyticsPlatformInfo::GetInstallMode()
{
    const int32_t mode = Application::get_installMode();
    // Modes 1 to 5 map to table entries 0 to 4; the range check keeps the index inside the table.
    return mode >= 1 && mode <= 5 ? Text(Texts::kInstallModes[mode - 1]) : nullptr;
}

bool AnalyticsPlatformInfo::IsWebPlayer()
{
    return Application::get_isWebPlayer();
}

bool AnalyticsPlatformInfo::IsEditor()
{
    return Application::get_isEditor();
}

bool AnalyticsPlatformInfo::RequestsAdvertisingId()
{
    // Code 11 is the one that PlatformNameOf names Android.
    return Application::get_platform() == 11;
}

int32_t AnalyticsPlatformInfo::GetSceneCount()
{
    return SceneManagement::SceneManager::get_sceneCountInBuildSettings();
}

int32_t AnalyticsPlatformInfo::GetFirstSceneIndex()
{
    return SceneManagement::SceneManager::GetSceneAt(0).get_buildIndex();
}

Ref<String> AnalyticsPlatformInfo::GetFirstSceneName()
{
    return SceneManagement::SceneManager::GetSceneAt(0).get_name();
}

int32_t AnalyticsPlatformInfo::GetPlatformCode()
{
    return Application::get_platform();
}

Ref<String> AnalyticsPlatformInfo::GetPlatformName()
{
    return PlatformNameOf(Application::get_platform());
}

Ref<String> AnalyticsPlatformInfo::GetEngineVersion()
{
    return Application::get_orvelVersion();
}

Ref<String> AnalyticsPlatformInfo::GetDeviceModel()
{
    return SystemInfo::get_deviceModel();
}

Ref<String> AnalyticsPlatformInfo::GetDeviceUniqueIdentifier()
{
    return OrvelAnalyticsManager::get_deviceUniqueIdentifier();
}

Ref<String> AnalyticsPlatformInfo::GetOperatingSystem()
{
    return SystemInfo::get_operatingSystem();
}

Ref<String> AnalyticsPlatformInfo::GetProcessorType()
{
    return SystemInfo::get_processorType();
}

int32_t AnalyticsPlatformInfo::GetSystemMemorySize()
{
    return SystemInfo::get_systemMemorySize();
}

bool AnalyticsPlatformInfo::IsDebugBuild()
{
    return Debug::get_isDebugBuild();
}

Ref<String> AnalyticsPlatformInfo::GetAdsId()
{
    return OrvelAnalyticsManager::get_orvelAdsId();
}

bool AnalyticsPlatformInfo::GetAdsTrackingEnabled()
{
    return OrvelAnalyticsManager::get_orvelAdsTrackingEnabled();
}

// Draws eight random bytes and joins them into one number; the generator advances with each call,
// so Ctor must have run first.
int64_t AnalyticsPlatformInfo::NewSessionId()
{
    Ref<calvex::Array<uint8_t>> bytes = calvex::Array<uint8_t>::New(8);
    m_Random->NextBytes(bytes.Get());
    uint64_t id = 0;
    // Going from the last byte down makes byte 0 the lowest: bytes 1, 2 and six zeros give 0x0201,
    // which is 513.
    for (int i = 7; i >= 0; --i)
        id = (id << 8) | bytes->Elements()[i];
    // Clearing the top bit keeps the signed result from being negative: eight bytes of 0xFF give
    // the largest int64_t instead of -1.
    return int64_t(id & 0x7FFFFFFFFFFFFFFFull);
}
} // namespace OrvelEngine::Analytics
