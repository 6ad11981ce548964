/*
 * Collects facts about the device, its graphics and the application, turns them into a signed form
 * body and posts it. Sending first tests consent, the stored marker and the installed settings,
 * then sets the marker, gathers the values, builds the body and keeps the handle of the transfer.
 * The graphics source, settings and transfer are file-wide state that has to be installed before
 * sending for them to take part. The handle stays held until the next release.
 */
#include "Runtime/Platform/iOS/HardwareReport.h"

#include "Platform/ProcessorCount.h"
#include "Platform/Services/DeviceInfo.h"
#include "Platform/Services/Preferences.h"
#include "Runtime/Core/Services/CommandLine.h"
#include "Runtime/Core/Utilities/MD5.h"
#include "Runtime/Platform/iOS/SystemInformation.h"
#include "Runtime/Player/ScreenManager.h"
#include "Runtime/Player/Settings/BuildSettings.h"
#include "Runtime/Player/Settings/PlayerSettings.h"

#include <algorithm>
#include <cstring>
#include <sys/utsname.h>

namespace
{
HardwareReportGraphicsSource s_GraphicsSource = nullptr;
HardwareReportSettings s_Settings;
const HardwareReportTransfer* s_Transfer = nullptr;
// What the last post returned, or null when nothing is held; ReleaseHardwareReport gives it back.
void* s_InFlight = nullptr;

// A code's position in this array, not its value, picks its bit in the report, so inserting or
// reordering codes shifts the meaning of the bits after it.
constexpr int32_t kTextureFormatBits[] = {12, 33, 34, 36, 47, 57, 20, 17, 18};
constexpr int32_t kRenderTextureFormatBits[] = {1, 3, 2, 11, 8, 14, 13};
constexpr int32_t kRuntimePlatform = 8;
constexpr const char* kEngineVersion = "5.3.1f1";

// Bit 0 is set in every result and the code at index i sets bit i + 1. With the texture table,
// supported codes 12 and 34 sit at indexes 0 and 2, which gives 1 + 2 + 8 = 11. Supported codes
// that are not in the table are ignored.
template <size_t N> int32_t FormatBits(const int32_t (&codes)[N], const std::vector<int32_t>& supported)
{
    uint32_t bits = 1;
    for (size_t i = 0; i < N; ++i)
        if (std::find(supported.begin(), supported.end(), codes[i]) != supported.end())
            bits |= 1u << (i + 1);
    return int32_t(bits);
}

std::string ProcessorName()
{
    utsname name{};
    if (uname(&name) != 0 || name.machine[0] == '\0')
        return "UNKNOWN";
    return name.machine;
}

// A std::string must not be built from a null pointer, so a missing text becomes an empty one.
std::string Text(const char* text)
{
    return text != nullptr ? text : "";
}
} // namespace

void SetHardwareReportGraphicsSource(HardwareReportGraphicsSource source)
{
    s_GraphicsSource = source;
}

std::string UrlEncodeReportValue(std::string_view text)
{
    static const char kHex[] = "0123456789abcdef";
    std::string out;
    for (char c : text)
    {
        // Where char is signed, a byte above 0x7F would be negative and its shifted value would
        // index outside kHex. As unsigned, 0xC3 gives "%c3".
        const uint8_t byte = uint8_t(c);
        // The range test has to come before strchr: a zero byte would otherwise match the
        // terminator of the character list. Here it is caught as a control byte and becomes "%00".
        if (c == ' ')
            out += '+';
        else if (byte < 0x20 || byte > 0x7e || std::strchr("@&;:<>=?\"'/\\!#%+", c) != nullptr)
            out += {'%', kHex[byte >> 4], kHex[byte & 15]};
        else
            out += c;
    }
    return out;
}

// For version "Metal-12" and driver "12" the match is at index 6, so three characters from index 5
// go and "Metal" remains. An empty driver text, one longer than the version, or one found at index
// 0 or 1 leaves the version as it is. Only the first occurrence is removed.
std::string CleanGraphicsVersion(std::string_view version, std::string_view driver)
{
    if (driver.empty() || driver.size() > version.size())
        return std::string(version);
    const size_t at = version.find(driver);
    if (at == std::string_view::npos || at < 2)
        return std::string(version);
    std::string cleaned(version);
    cleaned.erase(at - 1, driver.size() + 1);
    return cleaned;
}

int32_t HardwareReportTextureBits(const std::vector<int32_t>& formats)
{
    return FormatBits(kTextureFormatBits, formats);
}

int32_t HardwareReportRenderTextureBits(const std::vector<int32_t>& formats)
{
    return FormatBits(kRenderTextureFormatBits, formats);
}

int32_t HardwareReportFlagBits(bool depthRenderTextures, bool shadowRenderTextures)
{
    // Bit 31 makes the signed result negative: with neither kind of render texture the body
    // carries flags=-1073739712. The bits are gathered unsigned so that the shift into bit 31 is
    // well defined.
    uint32_t bits = 1u << 6 | 1u << 11 | 1u << 30 | 1u << 31;
    if (depthRenderTextures)
        bits |= 1u << 24;
    if (shadowRenderTextures)
        bits |= 1u << 25;
    return int32_t(bits);
}

std::string BuildHardwareReportBody(const HardwareReportValues& v, std::string_view signingText)
{
    const HardwareReportGraphics& g = v.graphics;
    const std::string version = CleanGraphicsVersion(g.version, g.driver);
    // The hash covers the values before URL encoding, joined without separators in this order,
    // with the signing text first and the cleaned version last. Changing the order or hashing
    // encoded values would give a different signature.
    const std::string hash =
        MD5Hex(std::string(signingText) + v.uuid + v.os + v.cpu + g.renderer + g.vendor + version);
    const auto n = [](int64_t value) { return std::to_string(value); };
    std::string body = "os=" + UrlEncodeReportValue(v.os);
    body += "&cpu=" + UrlEncodeReportValue(v.cpu);
    body += "&gfxname=" + UrlEncodeReportValue(g.renderer);
    body += "&gfxvendor=" + UrlEncodeReportValue(g.vendor);
    body += "&gfxversion=" + UrlEncodeReportValue(version);
    body += "&gfxdriver=" + UrlEncodeReportValue(g.driver);
    body += "&gfxshader=" + n(g.shaderLevel);
    // The field is left out altogether, rather than sent as zero, when there is no device or it
    // gave no renderer id.
    if (v.hasGraphicsDevice && g.rendererId)
        body += "&gfxapi=" + n(*g.rendererId);
    body += "&gfxtex=" + n(HardwareReportTextureBits(g.textureFormats));
    body += "&gfxrt=" + n(HardwareReportRenderTextureBits(g.renderTextureFormats));
    body += "&gfxflags=" + n(int32_t(g.capabilityFlags | 1u));
    body += "&cpucount=" + n(v.cpuCount) + "&cpufreq=0&ram=" + n(v.ramMB);
    // The cast drops the fraction, so 512.7 is reported as 512.
    body += "&vram=" + n(int32_t(g.videoMemoryMB));
    // The blanks are encoded too: 750 by 1334 is sent as "750+x+1334".
    body += "&screen=" +
            UrlEncodeReportValue(std::to_string(v.screenWidth) + " x " + std::to_string(v.screenHeight));
    body += "&dpi=" + n(v.dpi) + "&platform=" + n(kRuntimePlatform);
    body += "&flags=" + n(HardwareReportFlagBits(g.depthRenderTextures, g.shadowRenderTextures));
    body += "&hash=" + hash + "&appId=" + UrlEncodeReportValue(v.appId);
    body += "&uuid=" + v.uuid + "&model=" + v.model + "&orvel=" + kEngineVersion + "&build=" + v.build;
    if (!v.projectId.empty())
        body += "&projectId=" + v.projectId;
    return body;
}

HardwareReportValues GatherHardwareReportValues()
{
    HardwareReportValues v;
    v.os = Text(OrvelSystemName()) + " " + Text(OrvelSystemVersion());
    v.cpu = ProcessorName();
    // The source fills the graphics values in place; without a source they keep their defaults and
    // the body still carries their fields, apart from gfxapi.
    v.hasGraphicsDevice = s_GraphicsSource != nullptr && s_GraphicsSource(v.graphics);
    v.cpuCount = GetProcessorCount();
    v.ramMB = GetPhysicalMemoryMB();
    // Each of these managers may be absent, in which case its values stay zero or empty and the
    // report is still built.
    if (ScreenManager* screen = GetScreenManagerPtr())
    {
        v.screenWidth = uint32_t(screen->GetWidth());
        v.screenHeight = uint32_t(screen->GetHeight());
        v.dpi = int32_t(OrvelDeviceDPI());
    }
    if (PlayerSettings* settings = GetPlayerSettingsIfExists())
    {
        v.appId = settings->bundleIdentifier.c_str();
        v.projectId = settings->cloudProjectId.c_str();
    }
    if (BuildSettings* build = GetBuildSettingsIfExists())
        v.build = build->m_Version.c_str();
    v.uuid = Text(OrvelDeviceUniqueIdentifier());
    v.model = Text(OrvelDeviceModel());
    return v;
}

void SetHardwareReportSettings(HardwareReportSettings settings)
{
    s_Settings = std::move(settings);
}

void SetHardwareReportTransfer(const HardwareReportTransfer* transfer)
{
    // Only the pointer is kept, so the table must stay alive for as long as a post or a release
    // can use it.
    s_Transfer = transfer;
}

void SendHardwareReport()
{
    const PlayerSettings* settings = GetPlayerSettingsIfExists();
    if (!IsHumanControllingUs() || settings == nullptr || !settings->GetSubmitAnalytics() ||
        GetPreferenceBool("StatsDone", false))
        return;
    if (s_Settings.endpoint.empty() || s_Transfer == nullptr)
        return;
    // Marked first: a report that fails on the way is not tried again.
    SetPreferenceBool("StatsDone", true);
    const std::string body = BuildHardwareReportBody(GatherHardwareReportValues(), s_Settings.signingText);
    // Gives back a handle that is still held before the assignment below overwrites it.
    ReleaseHardwareReport();
    s_InFlight =
        s_Transfer->post(s_Settings.endpoint, body, {{"Content-Type", "application/x-www-form-urlencoded"}});
}

void ReleaseHardwareReport()
{
    // The handle is cleared afterwards, so a second call does not release it again.
    if (s_InFlight != nullptr && s_Transfer != nullptr)
        s_Transfer->release(s_InFlight);
    s_InFlight = nullptr;
}
