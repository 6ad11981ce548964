#pragma once

#include "Runtime/Core/Strings/String.h"
#include "Runtime/Graphics/Textures/Procedural/ProceduralTexture.h"

#include <cstdint>
#include <map>
#include <set>
#include <vector>

struct ProceduralMaterialData;

// The on-disk cache of computed outputs for loading behaviours 4 and 5: one
// entry folder per material definition (its hash, each byte as a decimal
// number) in the download cache, one "%u.cache" file per output named by
// its graph identifier. A file is: u32 magic 0xF0000D01, u16 width, u16
// height, two description bytes, u8 mip count (0 full chain), one reserved
// byte, u32 compressed size C, u32 uncompressed size U, then C bytes of one
// LZ4 block. It is valid only when its length is C + 20 and U is the chain
// size of the output's texture format for its size and mip count; anything
// else is deleted and the output computed. Paths come from the hash and the
// identifiers only. Worker thread.
namespace ProceduralCache
{
constexpr uint32_t kMagic = 0xF0000D01u;
constexpr size_t kHeaderSize = 20;

String EntryFolder(const ProceduralMaterialData& data, bool create);
String OutputFileName(const ProceduralOutputDesc& output);
// All outputs into results (texture instance ID to kit output; pixels from
// the system's allocator); true only when every one was read.
bool LoadOutputs(ProceduralMaterialData& data, std::map<int32_t, SubstanceKitOutput>& results,
                 std::set<uint32_t>& cached);
void StoreOutputs(ProceduralMaterialData& data, const std::map<int32_t, SubstanceKitOutput>& results,
                  const std::set<uint32_t>& cached);
// One file: false when missing, invalid or unreadable; output.data is then null.
bool ReadFile(const char* path, const ProceduralOutputDesc& desc, SubstanceKitOutput& output);
bool WriteFile(const char* path, const ProceduralOutputDesc& desc, const SubstanceKitOutput& output);
} // namespace ProceduralCache
