#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The once-per-installation report of the device, its processor and its
// graphics to the hardware-statistics endpoint. The report is posted as a
// form-encoded body with a signature over its identifying values; the answer
// is never read. Main thread only.

// What the graphics device tells the report; the graphics layer installs a
// source that fills it (false when there is no graphics device).
struct HardwareReportGraphics
{
    std::string renderer;
    std::string vendor;
    std::string version;
    std::string driver;
    int32_t shaderLevel = 0;
    std::optional<int32_t> rendererId;
    // Supported format codes of TextureFormat and RenderTextureFormat.
    std::vector<int32_t> textureFormats;
    std::vector<int32_t> renderTextureFormats;
    // Capability bits 1-13 of "&gfxflags=" (bit 0 is always set).
    uint32_t capabilityFlags = 0;
    float videoMemoryMB = 0;
    bool depthRenderTextures = false;
    bool shadowRenderTextures = false;
};
using HardwareReportGraphicsSource = bool (*)(HardwareReportGraphics& out);
void SetHardwareReportGraphicsSource(HardwareReportGraphicsSource source);

// Every value of the report, before encoding.
struct HardwareReportValues
{
    std::string os;
    std::string cpu;
    HardwareReportGraphics graphics;
    bool hasGraphicsDevice = false;
    int32_t cpuCount = 0;
    int32_t ramMB = 0;
    uint32_t screenWidth = 0;
    uint32_t screenHeight = 0;
    int32_t dpi = 0;
    std::string appId;
    std::string uuid;
    std::string model;
    std::string build;
    std::string projectId;
};

// A blank becomes "+"; control bytes, bytes above 0x7E and @&;:<>=?"'/\!#%+
// become "%" and two lower-case hexadecimal digits.
std::string UrlEncodeReportValue(std::string_view text);
// The version text without the driver text and the character before it,
// when the driver text occurs at index 2 or later.
std::string CleanGraphicsVersion(std::string_view version, std::string_view driver);
int32_t HardwareReportTextureBits(const std::vector<int32_t>& formats);
int32_t HardwareReportRenderTextureBits(const std::vector<int32_t>& formats);
// Bits 6, 11, 30 and 31 always; 24 and 25 for depth and shadow-map render textures.
int32_t HardwareReportFlagBits(bool depthRenderTextures, bool shadowRenderTextures);
// The request body, signed with the signing text.
std::string BuildHardwareReportBody(const HardwareReportValues& values, std::string_view signingText);
// The values this device gives now.
HardwareReportValues GatherHardwareReportValues();

// Where the report goes: the endpoint's address (empty: nowhere) and the
// 28-character signing text of its contract, which is never sent or logged.
struct HardwareReportSettings
{
    std::string endpoint;
    std::string signingText;
};
void SetHardwareReportSettings(HardwareReportSettings settings);

// How the report is posted: a web transfer of the body with the headers,
// released at shutdown. Without one nothing is sent.
struct HardwareReportTransfer
{
    void* (*post)(const std::string& url, const std::string& body,
                  const std::vector<std::pair<std::string, std::string>>& headers);
    void (*release)(void* transfer);
};
void SetHardwareReportTransfer(const HardwareReportTransfer* transfer);

// Sends once per installation, when a person runs the player, analytics are
// on and "StatsDone" is not set; with no endpoint or transfer it sends nothing
// and leaves "StatsDone" alone, so a later start with an endpoint still sends.
void SendHardwareReport();
void ReleaseHardwareReport();
