#pragma once

#include "Platform/LightingKitLinux/KitTypes.h"
#include "Platform/LightingKitLinux/Precompute.h"
#include "Runtime/Core/Services/Hash128.h"

#include <filesystem>
#include <string>
#include <vector>

// Writes the GI data files the player's GI data store reads, under the
// relative names it looks them up by (GetGIDataFileName), in a scene's GI
// data folder: a system's six ("iws.neo", "vis", "caw", "rsc.neo", "rgb",
// "ecm") and a probe set's two ("rpc.neo", "pos"). Folders are made as
// needed; on failure the error text names the file and why.
bool WriteGISystemFiles(const std::filesystem::path& folder, const Hash128& hash,
                        const lkit::PrecomputedSystem& system, std::string& error);
bool WriteGIProbeSetFiles(const std::filesystem::path& folder, const Hash128& hash,
                          const lkit::PrecomputedProbeSet& probeSet,
                          const std::vector<lkit::Float4>& positions, std::string& error);

// The bytes of each kind, as the files hold them (also the fuzz seeds).
std::vector<uint8_t> GIInputWorkspaceBytes(const lkit::InputWorkspace& record);
std::vector<uint8_t> GIVisibilityBytes(const std::vector<uint8_t>& visibility);
std::vector<uint8_t> GIMaterialDataBytes(const lkit::ClusterAlbedoWorkspaceMaterialData& record);
std::vector<uint8_t> GISystemCoreBytes(const lkit::RadSystemCore& record);
// An absent texture is written as an empty one.
std::vector<uint8_t> GIRGBXTextureBytes(const lkit::GeoRGBXTexture* texture);
std::vector<uint8_t> GITexelGroupBytes(int32_t width, int32_t height, const std::vector<uint32_t>& groups);
std::vector<uint8_t> GIProbeSetCoreBytes(const lkit::RadProbeSetCore& record);
std::vector<uint8_t> GIProbePositionBytes(const std::vector<lkit::Float4>& positions);
