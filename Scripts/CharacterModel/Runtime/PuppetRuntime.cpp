/*
 * Holds process-wide settings and a one-slot error code, and logs the start-up banner. The version
 * text is made lazily by the banner call, while the other values start from the constants below.
 * An error code stays stored until a caller takes it, which empties the slot.
 */
#include "Scripts/CharacterModel/Runtime/PuppetRuntime.h"

#include "Scripts/CharacterModel/CharacterTexts.h"
#include "Scripts/CharacterModel/Runtime/PuppetLog.h"

#include <string_view>

namespace Puppet
{
calvex::Ref<calvex::String> PuppetRuntime::s_Version;
int32_t PuppetRuntime::s_CompatibilityMode = 3;
int32_t PuppetRuntime::s_MaskTextureSize = 256;
int32_t PuppetRuntime::s_LastErrorCode = 0;
bool PuppetRuntime::s_BannerPending = true;

void PuppetRuntime::Reflect(calvex::ClassBuilder<PuppetRuntime>& r)
{
    r.StaticField("version", &PuppetRuntime::s_Version, calvex::FA::Private);
    r.StaticField("compatibilityMode", &PuppetRuntime::s_CompatibilityMode, calvex::FA::Private);
    r.StaticField("maskTextureSize", &PuppetRuntime::s_MaskTextureSize, calvex::FA::Private);
    r.StaticField("lastErrorCode", &PuppetRuntime::s_LastErrorCode, calvex::FA::Private);
    r.StaticField("bannerPending", &PuppetRuntime::s_BannerPending, calvex::FA::Private);
    r.Method("PrintBannerOnce", &PuppetRuntime::PrintBannerOnce);
    r.Method("SetErrorCode", &PuppetRuntime::SetErrorCode);
    r.Method("TakeErrorCode", &PuppetRuntime::TakeErrorCode);
    r.Method("GetCompatibilityMode", &PuppetRuntime::GetCompatibilityMode);
    r.Method("GetMaskTextureSize", &PuppetRuntime::GetMaskTextureSize);
}

void PuppetRuntime::PrintBannerOnce()
{
    if (!s_BannerPending)
        return;
    // Cleared before logging, so a log call that throws or comes back here does not start the
    // banner a second time.
    s_BannerPending = false;
    // A version string already in the field is kept.
    if (s_Version.IsNull())
        s_Version = calvex::NewString(std::string_view(kRuntimeVersion));
    PuppetLog::Log(kBannerTemplate, {calvex::NewString(std::string_view(kBannerBefore)), s_Version,
                                     calvex::NewString(std::string_view(kBannerAfter))});
}

void PuppetRuntime::SetErrorCode(int32_t code)
{
    s_LastErrorCode = code;
}

int32_t PuppetRuntime::TakeErrorCode()
{
    // Copied before the reset, so a second take in a row gives 0.
    const int32_t code = s_LastErrorCode;
    s_LastErrorCode = 0;
    return code;
}
} // namespace Puppet
